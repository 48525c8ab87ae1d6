// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point: a desktop check, the application, the message loop, shut-down.
#include "orvaneapp.h"
#include "platform/graphicsstack.h"
#include "platform/qtenv.h"
#include "resources.h"
#include "version.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Qt ends the process on a fatal message (no display, no platform plugin);
// say so in one clear line and leave with an error instead of a crash. What Qt
// says before the application exists is held back: only its first line,
// usually the cause, goes into that one line.
bool g_bStarted = false;
QString g_firstWarning;

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtFatalMsg) {
        if (g_bStarted)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
        else if (g_firstWarning.isEmpty())
            g_firstWarning = msg.section('\n', 0, 0);
        return;
    }
    const QString cause = g_firstWarning.isEmpty() ? msg.section('\n', 0, 0) : g_firstWarning;
    std::fprintf(stderr, "orvane: cannot start: %s\n", qPrintable(cause));
    std::_Exit(1);
}

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 &&
        std::strncmp(platform, "wayland", 7) != 0)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Rounds every scale factor in a Qt scale variable to a whole one (halves
// up, at least 1): "1.5" becomes "2", "DP-1=1.25;HDMI-1=1.75" becomes
// "DP-1=1;HDMI-1=2", for where the program draws at whole scales only.
void RoundScaleVariable(const char* pszName) {
    const QByteArray value = qgetenv(pszName);
    if (value.isEmpty())
        return;
    QList<QByteArray> parts = value.split(';');
    for (QByteArray& part : parts) {
        const int eq = part.lastIndexOf('=');
        bool bOk = false;
        const double f = part.mid(eq + 1).trimmed().toDouble(&bOk);
        if (bOk && f > 0)
            part = part.left(eq + 1) + QByteArray::number(std::max(1, int(std::floor(f + 0.5))));
    }
    qputenv(pszName, parts.join(';'));
}

// Whether Qt will draw on Wayland: asked for, or the platform Qt picks in a
// Wayland session when none is named.
bool OnWayland() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return qgetenv("XDG_SESSION_TYPE") == "wayland" && !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// How Qt turns a screen's ratio into a scale: passed through, so the board is
// drawn at the screen's own pixels at 1.25 or 1.5 too (its blocks are one or
// two pixels). Qt before 6.5 has no fractional scales on Wayland and would
// leave them to the compositor to resample: there every scale is rounded to
// the nearest whole one, halves up. A policy named in the environment is
// taken instead; it is read here and removed, as Qt warns when it finds it.
void ChooseScaleRounding() {
    using Policy = Qt::HighDpiScaleFactorRoundingPolicy;
    const bool bWholeOnly = QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && OnWayland();
    Policy policy = bWholeOnly ? Policy::Round : Policy::PassThrough;
    const QByteArray named = qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY").trimmed();
    const std::pair<const char*, Policy> kNames[] = {{"Round", Policy::Round},
                                                     {"Ceil", Policy::Ceil},
                                                     {"Floor", Policy::Floor},
                                                     {"RoundPreferFloor", Policy::RoundPreferFloor},
                                                     {"PassThrough", Policy::PassThrough}};
    for (const auto& [name, value] : kNames)
        if (named == name)
            policy = value;
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(policy);
    if (policy != Policy::PassThrough) {
        RoundScaleVariable("QT_SCALE_FACTOR");
        RoundScaleVariable("QT_SCREEN_SCALE_FACTORS");
    }
}

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    // Only the pipe is touched here; the shut-down itself runs in the event loop.
    [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP end the run as a confirmed close does: the game
// in play is settled and the statistics and the card back are written.
void CatchTerminationSignals(QApplication* pApp) {
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* pNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, pApp);
    QObject::connect(pNotifier, &QSocketNotifier::activated, pApp, [] {
        char buf[16];
        while (read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        theApp.EndSession();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr, "orvane: no graphical display found (DISPLAY is not set); "
                             "Orvane needs a desktop session\n");
        return 1;
    }
    qInstallMessageHandler(OnQtMessage);
    // A write to a pipe whose reader is gone fails instead of ending the
    // game: without a session bus, D-Bus's autolaunch helper can die under a
    // write made during Qt's start-up.
    std::signal(SIGPIPE, SIG_IGN);
    // Qt warns on every start where the session has no runtime folder or no
    // UTF-8 locale.
    PrepareQtEnvironment();
    // The board is drawn by the game's own raster code: no OpenGL stack.
    KeepGraphicsStackUnloaded();
    // Menus, dialogs and the board all take the one scale Qt settles on.
    ChooseScaleRounding();
    // The command line is ignored, options Qt itself would act on included.
    int nArgs = 1;
    char* args[] = {argc > 0 ? argv[0] : const_cast<char*>("orvane"), nullptr};
    QApplication app(nArgs, args);
    g_bStarted = true;
    // Qt's font database is filled on another thread while the window is
    // being built: filling it is most of what a first window costs, and the
    // database is safe to use from any thread.
    std::jthread fontWarmUp;
    try {
        fontWarmUp = std::jthread([] { QFontDatabase::families(); });
    } catch (const std::system_error&) {
        // No thread to spare: the window fills it as it is built.
    }
    if (!g_firstWarning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(g_firstWarning));
    QApplication::setApplicationName(QStringLiteral("orvane"));
    QApplication::setApplicationVersion(QLatin1String(ORVANE_VERSION));
    // The launcher's name, by which a Wayland desktop matches the window to it.
    QApplication::setDesktopFileName(QStringLiteral("io.orvane.orvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(WindowIcon());
    CatchTerminationSignals(&app);
    // The desktop session ending closes the game as a confirmed close does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { theApp.EndSession(); });

    theApp.InitInstance();
    if (!theApp.m_pMainWnd)
        return 1;
    const int nResult = app.exec();
    theApp.ExitInstance();
    return nResult;
}
