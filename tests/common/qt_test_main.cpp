// Test entry for the widget tests: one QApplication for every test.
#include "platform/runtimedir.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Always offscreen, listing the tests included: no display is needed or
    // used. Options to it (a layout of screens) are kept.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureRuntimeDir();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
