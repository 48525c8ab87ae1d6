// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times each pointer move of a drag, on two programs by turns, to the last X damage it causes.
//
// Usage: orvane_dragwatch [--scale S] [--drags N] [--steps N] [--quiet MS]
//                         [--wayland0 DISPLAY --window0 ID --wayland1 DISPLAY --window1 ID]
//                         PROGRAM0 PROGRAM1
//
// With the --wayland options program n runs on the Wayland compositor of
// that WAYLAND_DISPLAY, whose output is X window ID (weston's X11 backend):
// that window stands for the program's own below, damage and all, and the
// board is looked for anywhere in it. The latency then includes the
// compositor's repaint, for both programs alike.
//
// Both programs are started at once, their top-level windows found by
// _NET_WM_PID and put side by side, program 0 at the screen's left edge and
// program 1 at its middle (no window manager: the server moves them at
// once). The two then take turns: drag k goes to program 0 then 1 when k is
// even, to 1 then 0 when it is odd, so both meet the machine's load of the
// same second or so.
//
// In each window the board is found in its picture: the first pixel, row by
// row, of a run of 128 board pixels of the board green (0, 128, 0) is board
// point (0, 0). At device scale S (the programs' QT_SCALE_FACTOR, 1, 1.5 or
// 2, say) board pixel x starts at device pixel x times S, rounded. The press goes to board point
// (248, 15): the top card of the fourth pile, which every deal leaves face up under six more
// face-up cards, so the press picks up a 71 x 216 run. The floor program has its block at the same
// place.
//
// Each drag, with XTEST: move the pointer there, press the left button, then
// STEPS (default 100) timed moves of (4, 2) board pixels, the first half out
// and the second half back, so the run ends where it began; then the button
// is released, which drops the run back on its own pile.
//
// One timed move:
// - The clock starts just before XTestFakeMotionEvent; XFlush follows, so the
//   time includes sending the request.
// - Each window's damage is watched with XDamageReportRawRectangles: the
//   server sends an event for every drawing request that touches the window
//   or its children, nothing is accumulated and nothing needs subtracting.
//   Only the dragged window's events count. Each is stamped with the steady
//   clock when this program reads it (it waits in poll(), so it reads as
//   soon as the bytes arrive).
// - The move ends once no damage event has come for QUIET ms (default 10)
//   after the last one; the next move starts only then, so moves never
//   overlap and the toolkit never merges two of them. A move that brings no
//   damage within 1 s is counted as missed.
// - The move's latency is the time from the clock's start to the last damage
//   event before that quiet period; the time to the first one is also shown.
//
// CPU time of a drag: the program's user + system time from /proc/PID/stat
// (clock ticks) and its threads' time on a CPU from /proc/PID/task/*/schedstat
// (ns), read just before the first timed move and just after the last one's
// quiet period, so everything the program did for the moves is counted.
//
// Prints one line per move, "step P LAST_MS FIRST_MS DAMAGED_PIXELS EVENTS"
// or "miss P", and one per drag, "drag P CPU_MS RUN_MS STEPS", P being the
// program's number. Exits non-zero if a program shows no board, its window
// does not fit half the screen, or a drag brought no damage at all.
#include "watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr unsigned long kBoardGreen = 0x008000;
constexpr int kGrabX = 248, kGrabY = 15;
constexpr int kStepX = 4, kStepY = 2;
constexpr int kBoardRun = 128;

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The viewable top-level window of the process, or 0.
Window FindWindow(Display* dpy, pid_t pid) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type;
        int format;
        unsigned long nItems, nAfter;
        unsigned char* pData = nullptr;
        if (XGetWindowProperty(dpy, kids[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &nItems, &nAfter, &pData) == Success &&
            pData && format == 32 && nItems == 1 &&
            *reinterpret_cast<unsigned long*>(pData) == static_cast<unsigned long>(pid)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable)
                found = kids[i];
        }
        if (pData)
            XFree(pData);
    }
    if (kids)
        XFree(kids);
    return found;
}

// The damage that followed one request.
struct CDamage {
    int nEvents = 0;
    uint64_t nPixels = 0;
    Clock::time_point first, last;
};

// Reads damage events until none of damage's has come for quiet after the
// last, or, when none comes at all, until timeout after t0.
CDamage WaitQuiet(Display* dpy, int damageEvent, Damage damage, Clock::time_point t0, Ms quiet,
                  Ms timeout) {
    CDamage d;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type != damageEvent + XDamageNotify)
                continue;
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
            if (n.damage != damage)
                continue;
            const auto now = Clock::now();
            if (!d.nEvents)
                d.first = now;
            d.last = now;
            ++d.nEvents;
            d.nPixels += uint64_t(n.area.width) * uint64_t(n.area.height);
        }
        const auto end = d.nEvents ? d.last + std::chrono::duration_cast<Clock::duration>(quiet)
                                   : t0 + std::chrono::duration_cast<Clock::duration>(timeout);
        const auto now = Clock::now();
        if (now >= end)
            return d;
        poll(&p, 1, int(Ms(end - now).count()) + 1);
    }
}

// Where board point (0, 0) lies in the window's picture, false while no
// board shows; also checks that a card lies under the grab point.
// Board pixel v's first device pixel at a scale of nQuarters quarters, as the
// game lays its blocks.
int Dev(int v, int nQuarters) {
    return (v * nQuarters + 2) / 4;
}

bool FindBoard(Display* dpy, Window w, int nQuarters, int* pLeft, int* pTop, bool* pCard) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return false;
    XImage* img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img)
        return false;
    // The board's top row is green across, above every card; a green of a
    // few dozen pixels (the game's icon in a window frame) is not the board.
    int left = -1, top = -1;
    for (int y = 0; y < a.height && top < 0; ++y) {
        int run = 0;
        for (int x = 0; x < a.width && top < 0; ++x) {
            run = (XGetPixel(img, x, y) & 0xffffff) == kBoardGreen ? run + 1 : 0;
            if (run == Dev(kBoardRun, nQuarters)) {
                left = x + 1 - run;
                top = y;
            }
        }
    }
    const int gx = left + Dev(kGrabX, nQuarters), gy = top + Dev(kGrabY, nQuarters);
    *pCard = top >= 0 && gx < a.width && gy < a.height &&
             (XGetPixel(img, gx, gy) & 0xffffff) != kBoardGreen;
    XDestroyImage(img);
    *pLeft = left;
    *pTop = top;
    return top >= 0;
}

int Arg(const char* psz, int nMin) {
    const int n = std::atoi(psz);
    return n < nMin ? nMin : n;
}

// One program under test and where its run lies on the screen.
struct CProgram {
    const char* pszPath = nullptr;
    // On Wayland, the compositor's display and its output window.
    const char* pszWayland = nullptr;
    Window output = 0;
    pid_t pid = 0;
    Window w = 0;
    Damage damage = 0;
    int x0 = 0, y0 = 0;
};

struct CSettings {
    int nQuarters = 4, nDrags = 3, nSteps = 100;
    Ms quiet{10};
};

// Finds both programs' windows and puts program n's at n times half the
// screen's width; false if a program ends or a window is not there in 10 s.
bool Place(Display* dpy, CProgram* programs, Clock::time_point deadline) {
    const int half = DisplayWidth(dpy, DefaultScreen(dpy)) / 2;
    while (Clock::now() < deadline) {
        bool bPlaced = true;
        for (int n = 0; n < 2; ++n) {
            CProgram& p = programs[n];
            int status;
            if (waitpid(p.pid, &status, WNOHANG) == p.pid)
                return false;
            if (!p.w && (p.w = p.output ? p.output : FindWindow(dpy, p.pid)))
                p.damage = XDamageCreate(dpy, p.w, XDamageReportRawRectangles);
            XWindowAttributes a;
            if (!p.w || !XGetWindowAttributes(dpy, p.w, &a)) {
                bPlaced = false;
            } else if (a.x != n * half || a.y != 0) {
                XMoveWindow(dpy, p.w, n * half, 0);
                bPlaced = false;
            }
        }
        if (bPlaced)
            return true;
        XSync(dpy, False);
        usleep(5000);
    }
    return false;
}

// Waits until the program's board is drawn and has not changed for 300 ms,
// and finds the grab point; false if that does not happen before the
// deadline or the window is wider than half the screen.
bool Settle(Display* dpy, int damageEvent, CProgram& p, int nQuarters, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        WaitQuiet(dpy, damageEvent, p.damage, Clock::now(), Ms(300), Ms(300));
        bool bCard = false;
        int left, top;
        if (!FindBoard(dpy, p.w, nQuarters, &left, &top, &bCard) || !bCard)
            continue;
        XWindowAttributes a;
        Window child;
        if (!XGetWindowAttributes(dpy, p.w, &a) ||
            !XTranslateCoordinates(dpy, p.w, DefaultRootWindow(dpy), left, top, &p.x0, &p.y0,
                                   &child))
            return false;
        p.x0 += Dev(kGrabX, nQuarters);
        p.y0 += Dev(kGrabY, nQuarters);
        return a.width <= DisplayWidth(dpy, DefaultScreen(dpy)) / 2;
    }
    return false;
}

// One drag on program number n; prints its moves and CPU time. False if no
// move brought any damage.
bool Drag(Display* dpy, int damageEvent, const CProgram& p, int n, const CSettings& set) {
    const int screen = DefaultScreen(dpy);
    if (p.output) {
        // A compositor's output is entered from outside, as a hand would.
        XTestFakeMotionEvent(dpy, screen, DisplayWidth(dpy, screen) - 1,
                             DisplayHeight(dpy, screen) - 1, CurrentTime);
        XFlush(dpy);
        usleep(50000);
    }
    XTestFakeMotionEvent(dpy, screen, p.x0, p.y0, CurrentTime);
    XFlush(dpy);
    WaitQuiet(dpy, damageEvent, p.damage, Clock::now(), set.quiet, Ms(200));
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XFlush(dpy);
    WaitQuiet(dpy, damageEvent, p.damage, Clock::now(), set.quiet, Ms(300));

    const double cpu0 = ReadCpuMs(p.pid);
    const uint64_t run0 = ReadRunNs(p.pid);
    int nMoved = 0;
    for (int k = 1; k <= set.nSteps; ++k) {
        const int out = k <= set.nSteps / 2 ? k : set.nSteps - k;
        const int x = p.x0 + Dev(out * kStepX, set.nQuarters);
        const int y = p.y0 + Dev(out * kStepY, set.nQuarters);
        const auto t0 = Clock::now();
        XTestFakeMotionEvent(dpy, screen, x, y, CurrentTime);
        XFlush(dpy);
        const CDamage d = WaitQuiet(dpy, damageEvent, p.damage, t0, set.quiet, Ms(1000));
        if (!d.nEvents) {
            std::printf("miss %d\n", n);
            continue;
        }
        ++nMoved;
        std::printf("step %d %.3f %.3f %llu %d\n", n, Ms(d.last - t0).count(),
                    Ms(d.first - t0).count(), static_cast<unsigned long long>(d.nPixels),
                    d.nEvents);
    }
    const double cpu1 = ReadCpuMs(p.pid);
    const uint64_t run1 = ReadRunNs(p.pid);
    std::printf("drag %d %.0f %.3f %d\n", n, cpu1 - cpu0, double(run1 - run0) / 1e6, set.nSteps);

    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    WaitQuiet(dpy, damageEvent, p.damage, Clock::now(), set.quiet, Ms(300));
    return nMoved > 0;
}

} // namespace

int main(int argc, char** argv) {
    CSettings set;
    CProgram programs[2];
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (!std::strcmp(argv[i], "--scale"))
            set.nQuarters = std::max(4, int(std::lround(std::atof(argv[i + 1]) * 4)));
        else if (!std::strcmp(argv[i], "--drags"))
            set.nDrags = Arg(argv[i + 1], 1);
        else if (!std::strcmp(argv[i], "--steps"))
            set.nSteps = Arg(argv[i + 1], 2);
        else if (!std::strcmp(argv[i], "--quiet"))
            set.quiet = Ms(Arg(argv[i + 1], 1));
        else if (!std::strncmp(argv[i], "--wayland", 9) && (argv[i][9] == '0' || argv[i][9] == '1'))
            programs[argv[i][9] - '0'].pszWayland = argv[i + 1];
        else if (!std::strncmp(argv[i], "--window", 8) && (argv[i][8] == '0' || argv[i][8] == '1'))
            programs[argv[i][8] - '0'].output = Window(std::strtoul(argv[i + 1], nullptr, 0));
        else
            break;
    }
    if (argc - i != 2 || std::strncmp(argv[i], "--", 2) == 0) {
        std::fprintf(stderr, "usage: orvane_dragwatch [--scale S] [--drags N] [--steps N] "
                             "[--quiet MS] [--wayland0 DISPLAY --window0 ID --wayland1 DISPLAY "
                             "--window1 ID] PROGRAM0 PROGRAM1\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "orvane_dragwatch: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    int damageEvent, damageError, xtEvent, xtError, xtMajor, xtMinor;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtEvent, &xtError, &xtMajor, &xtMinor)) {
        std::fprintf(stderr, "orvane_dragwatch: the X server lacks DAMAGE or XTEST\n");
        return 2;
    }

    for (int n = 0; n < 2; ++n) {
        CProgram& p = programs[n];
        p.pszPath = argv[i + n];
        p.pid = fork();
        if (p.pid == 0) {
            if (p.pszWayland) {
                setenv("WAYLAND_DISPLAY", p.pszWayland, 1);
                setenv("QT_QPA_PLATFORM", "wayland", 1);
            }
            execl(p.pszPath, p.pszPath, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool bOk = Place(dpy, programs, deadline);
    if (!bOk)
        std::fprintf(stderr, "orvane_dragwatch: a program ended or showed no window within 10 s\n");
    // A compositor draws the pointer into its output, where it may lie over
    // the board's top row: it is led through each output's bottom right
    // corner, away from the board, and waits in the screen's.
    const int screen = DefaultScreen(dpy);
    for (const CProgram& p : programs) {
        XWindowAttributes a;
        if (p.output && XGetWindowAttributes(dpy, p.output, &a)) {
            XTestFakeMotionEvent(dpy, screen, a.x + a.width - 1, a.y + a.height - 1, CurrentTime);
            XFlush(dpy);
            usleep(50000);
        }
    }
    XTestFakeMotionEvent(dpy, screen, DisplayWidth(dpy, screen) - 1, DisplayHeight(dpy, screen) - 1,
                         CurrentTime);
    XFlush(dpy);
    for (int n = 0; n < 2 && bOk; ++n) {
        if (!Settle(dpy, damageEvent, programs[n], set.nQuarters, deadline)) {
            std::fprintf(stderr,
                         "orvane_dragwatch: %s showed no board with a card to drag within 10 s, "
                         "or its window is wider than half the screen\n",
                         programs[n].pszPath);
            bOk = false;
        }
    }
    for (int k = 0; k < set.nDrags && bOk; ++k) {
        for (int m = 0; m < 2 && bOk; ++m) {
            const int n = k % 2 ? 1 - m : m;
            if (!Drag(dpy, damageEvent, programs[n], n, set)) {
                std::fprintf(stderr, "orvane_dragwatch: no move of %s brought any damage\n",
                             programs[n].pszPath);
                bOk = false;
            }
        }
    }
    for (CProgram& p : programs) {
        if (p.damage)
            XDamageDestroy(dpy, p.damage);
        EndProgram(p.pid);
    }
    XCloseDisplay(dpy);
    return bOk ? 0 : 1;
}
