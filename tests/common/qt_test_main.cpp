// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry for the widget tests: one QApplication for every test.
#include "platform/qtenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Always offscreen, listing the tests included: no display is needed or
    // used. Options to it (a layout of screens) are kept.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ORVANE_SCREEN_SCALE_FACTORS
    // The scale factors of the screens the layout names, given with commas:
    // the build cannot carry the semicolons Qt wants between them.
    qputenv("QT_SCREEN_SCALE_FACTORS", QByteArray(ORVANE_SCREEN_SCALE_FACTORS).replace(',', ';'));
#endif
    PrepareQtEnvironment();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
