// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and watches the X server until its window is drawn.
//
// Usage: orvane_startwatch [--fill | --window ID] PROGRAM [ARGS...]
// Prints "MS KB CPU_MS": milliseconds from the start until the window first
// showed the picture it then kept for 100 ms (and that is not one colour),
// the peak resident size (VmHWM) and the user+system CPU time, both read
// just before the program is ended with SIGTERM (SIGKILL if it lingers).
// With --fill, once the window is drawn it is resized to cover the whole
// screen, and memory and CPU time are read when it is drawn again at that size.
// With --window, the X window ID is watched instead of the program's own: a
// Wayland compositor's output on the X display, with a background of one
// colour and no panel, which the program's window then changes: the
// picture it showed before the start does not count.
#include "watch.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The viewable top-level window of the process, or 0.
xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    for (int i = 0, n = xcb_query_tree_children_length(tree); i < n && !found; ++i) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, kids[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (p && xcb_get_property_value_length(p) == 4 &&
            *static_cast<uint32_t*>(xcb_get_property_value(p)) == uint32_t(pid)) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                found = kids[i];
            std::free(a);
        }
        std::free(p);
    }
    std::free(tree);
    return found;
}

// A hash of the window's picture; false when it cannot be read, is one
// colour or is smaller than cx x cy.
bool Shot(xcb_connection_t* c, xcb_window_t w, int cx, int cy, uint64_t* pHash) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return false;
    if (g->width < cx || g->height < cy) {
        std::free(g);
        return false;
    }
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
    std::free(g);
    if (!img)
        return false;
    const uint8_t* d = xcb_get_image_data(img);
    const int n = xcb_get_image_data_length(img);
    uint64_t h = 1469598103934665603ull;
    bool bOneColour = true;
    for (int i = 0; i < n; ++i) {
        h = (h ^ d[i]) * 1099511628211ull;
        if (i >= 4 && d[i] != d[i - 4] && (i % 4) != 3)
            bOneColour = false;
    }
    std::free(img);
    *pHash = h;
    return n > 0 && !bOneColour;
}

// Watches window w (found by the program's pid while it is 0) until its
// picture, not one colour and at least cx x cy when those are given, stays the
// same for 100 ms. Returns when that picture first showed, or nothing if the
// program ended or the deadline passed first.
bool WaitDrawn(xcb_connection_t* c, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid,
               xcb_window_t* pW, int cx, int cy, Clock::time_point deadline,
               Clock::time_point* pWhen, uint64_t before = 0) {
    uint64_t last = 0;
    bool bHave = false;
    Clock::time_point tFirst{};
    while (Clock::now() < deadline) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        if (!*pW)
            *pW = FindWindow(c, root, pidAtom, pid);
        uint64_t h;
        const auto t = Clock::now();
        if (*pW && Shot(c, *pW, cx, cy, &h) && h != before) {
            if (!bHave || h != last) {
                bHave = true;
                last = h;
                tFirst = t;
            } else if (t - tFirst >= std::chrono::milliseconds(100)) {
                *pWhen = tFirst;
                return true;
            }
        } else {
            bHave = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    int nArg = 1;
    const bool bFill = argc > 1 && std::strcmp(argv[1], "--fill") == 0;
    xcb_window_t w = 0;
    uint64_t before = 0;
    if (bFill)
        ++nArg;
    else if (argc > 2 && std::strcmp(argv[1], "--window") == 0) {
        w = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
        nArg += 2;
    }
    if (argc <= nArg) {
        std::fprintf(stderr, "usage: orvane_startwatch [--fill | --window ID] PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "orvane_startwatch: no X display\n");
        return 2;
    }
    const xcb_screen_t* pScreen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = pScreen->root;
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");

    // A compositor's output before the program: its pointer alone makes
    // it more than one colour, so that picture is not the program's.
    if (w)
        Shot(c, w, 0, 0, &before);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[nArg], argv + nArg);
        _exit(127);
    }

    Clock::time_point tDrawn{}, tFilled{};
    bool bDone =
        WaitDrawn(c, root, pidAtom, pid, &w, 0, 0, t0 + std::chrono::seconds(10), &tDrawn, before);
    if (bDone && bFill) {
        // No window manager: the server applies the new geometry at once.
        const uint32_t geometry[] = {0, 0, pScreen->width_in_pixels, pScreen->height_in_pixels};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        xcb_flush(c);
        bDone =
            WaitDrawn(c, root, pidAtom, pid, &w, pScreen->width_in_pixels,
                      pScreen->height_in_pixels, Clock::now() + std::chrono::seconds(10), &tFilled);
    }
    const long hwm = ReadHwm(pid);
    const double cpu = ReadCpuMs(pid);
    EndProgram(pid);
    xcb_disconnect(c);
    if (!bDone) {
        std::fprintf(stderr, "orvane_startwatch: %s showed no drawn window within 10 s%s\n",
                     argv[nArg], bFill ? " (or none filling the screen)" : "");
        return 1;
    }
    std::printf("%.1f %ld %.0f\n", std::chrono::duration<double, std::milli>(tDrawn - t0).count(),
                hwm, cpu);
    return 0;
}
