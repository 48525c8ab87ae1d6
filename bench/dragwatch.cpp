// Drags a run across a program's board on a real X server and times each pointer move to its last
// damage.
//
// Usage: orvane_dragwatch [--scale S] [--drags N] [--steps N] [--quiet MS] PROGRAM [ARGS...]
//
// The program is started, its top-level window found by _NET_WM_PID, and
// the board found in the window's picture: the first row whose pixel in
// column 1 is the board green (0, 128, 0) is board row 0, and column 0 is
// board column 0. At device scale S (the program's QT_SCALE_FACTOR) one board
// pixel is S x S device pixels. The press goes to board point (248, 15): the
// top card of the fourth pile, which every deal leaves face up under six
// more face-up cards, so the press picks up a 71 x 216 run. The floor program
// has its block at the same place.
//
// Each drag, with XTEST: move the pointer there, press the left button, then
// STEPS (default 100) timed moves of (4, 2) board pixels, the first half out
// and the second half back, so the run ends where it began; then the button
// is released, which drops the run back on its own pile.
//
// One timed move:
// - The clock starts just before XTestFakeMotionEvent; XFlush follows, so the
//   time includes sending the request.
// - The window's damage is watched with XDamageReportRawRectangles: the
//   server sends an event for every drawing request that touches the window
//   or its children, nothing is accumulated and nothing needs subtracting.
//   Each event is stamped with the steady clock when this program reads it
//   (it waits in poll(), so it reads as soon as the bytes arrive).
// - The move ends once no damage event has come for QUIET ms (default 25)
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
// Prints one line per move, "step LAST_MS FIRST_MS DAMAGED_PIXELS EVENTS" or
// "miss", and one per drag, "drag CPU_MS RUN_MS STEPS". Exits non-zero if the
// program shows no board or nothing could be picked up.
#include "watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr unsigned long kBoardGreen = 0x008000;
constexpr int kGrabX = 248, kGrabY = 15;
constexpr int kStepX = 4, kStepY = 2;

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

// Reads damage events until none has come for quiet after the last, or, when
// none comes at all, until timeout after t0.
CDamage WaitQuiet(Display* dpy, int damageEvent, Clock::time_point t0, Ms quiet, Ms timeout) {
    CDamage d;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type != damageEvent + XDamageNotify)
                continue;
            const auto now = Clock::now();
            if (!d.nEvents)
                d.first = now;
            d.last = now;
            ++d.nEvents;
            const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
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

// Board row 0 in the window's picture, or -1 while no board shows; also
// checks that a card lies under the grab point.
int FindBoardTop(Display* dpy, Window w, int nScale, bool* pCard) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return -1;
    XImage* img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img)
        return -1;
    int top = -1;
    for (int y = 0; y < a.height && top < 0; ++y)
        if ((XGetPixel(img, 1, y) & 0xffffff) == kBoardGreen)
            top = y;
    const int gx = kGrabX * nScale, gy = top + kGrabY * nScale;
    *pCard = top >= 0 && gx < a.width && gy < a.height &&
             (XGetPixel(img, gx, gy) & 0xffffff) != kBoardGreen;
    XDestroyImage(img);
    return top;
}

int Arg(const char* psz, int nMin) {
    const int n = std::atoi(psz);
    return n < nMin ? nMin : n;
}

} // namespace

int main(int argc, char** argv) {
    int nScale = 1, nDrags = 3, nSteps = 100, nQuiet = 25;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (!std::strcmp(argv[i], "--scale"))
            nScale = Arg(argv[i + 1], 1);
        else if (!std::strcmp(argv[i], "--drags"))
            nDrags = Arg(argv[i + 1], 1);
        else if (!std::strcmp(argv[i], "--steps"))
            nSteps = Arg(argv[i + 1], 2);
        else if (!std::strcmp(argv[i], "--quiet"))
            nQuiet = Arg(argv[i + 1], 1);
        else
            break;
    }
    if (i >= argc || std::strncmp(argv[i], "--", 2) == 0) {
        std::fprintf(stderr, "usage: orvane_dragwatch [--scale S] [--drags N] [--steps N] "
                             "[--quiet MS] PROGRAM [ARGS...]\n");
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

    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        _exit(127);
    }
    const Ms quiet(nQuiet);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    Window w = 0;
    int top = -1;
    bool bCard = false;
    Damage damage = 0;
    // Shown and settled: the board is in the picture and nothing has drawn for 300 ms.
    while (top < 0 && Clock::now() < deadline) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (!w) {
            w = FindWindow(dpy, pid);
            if (w)
                damage = XDamageCreate(dpy, w, XDamageReportRawRectangles);
            else
                usleep(2000);
            continue;
        }
        WaitQuiet(dpy, damageEvent, Clock::now(), Ms(300), Ms(300));
        top = FindBoardTop(dpy, w, nScale, &bCard);
    }
    if (top < 0 || !bCard) {
        std::fprintf(stderr, "orvane_dragwatch: %s showed %s\n", argv[i],
                     top < 0 ? "no board within 10 s" : "no card at the grab point");
        EndProgram(pid);
        return 1;
    }
    int ox, oy;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, top, &ox, &oy, &child);
    const int x0 = ox + kGrabX * nScale, y0 = oy + kGrabY * nScale;
    const int screen = DefaultScreen(dpy);

    int nMissed = 0;
    uint64_t nPicked = 0;
    for (int nDrag = 0; nDrag < nDrags; ++nDrag) {
        XTestFakeMotionEvent(dpy, screen, x0, y0, CurrentTime);
        XFlush(dpy);
        WaitQuiet(dpy, damageEvent, Clock::now(), quiet, Ms(200));
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XFlush(dpy);
        WaitQuiet(dpy, damageEvent, Clock::now(), quiet, Ms(300));

        const double cpu0 = ReadCpuMs(pid);
        const uint64_t run0 = ReadRunNs(pid);
        for (int k = 1; k <= nSteps; ++k) {
            const int out = k <= nSteps / 2 ? k : nSteps - k;
            const int x = x0 + out * kStepX * nScale, y = y0 + out * kStepY * nScale;
            const auto t0 = Clock::now();
            XTestFakeMotionEvent(dpy, screen, x, y, CurrentTime);
            XFlush(dpy);
            const CDamage d = WaitQuiet(dpy, damageEvent, t0, quiet, Ms(1000));
            if (!d.nEvents) {
                ++nMissed;
                std::printf("miss\n");
                continue;
            }
            nPicked += d.nPixels;
            std::printf("step %.3f %.3f %llu %d\n", Ms(d.last - t0).count(),
                        Ms(d.first - t0).count(), static_cast<unsigned long long>(d.nPixels),
                        d.nEvents);
        }
        const double cpu1 = ReadCpuMs(pid);
        const uint64_t run1 = ReadRunNs(pid);
        std::printf("drag %.0f %.3f %d\n", cpu1 - cpu0, double(run1 - run0) / 1e6, nSteps);

        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        WaitQuiet(dpy, damageEvent, Clock::now(), quiet, Ms(300));
    }
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
    EndProgram(pid);
    if (nMissed == nDrags * nSteps || nPicked == 0) {
        std::fprintf(stderr, "orvane_dragwatch: no move of %s brought any damage\n", argv[i]);
        return 1;
    }
    return 0;
}
