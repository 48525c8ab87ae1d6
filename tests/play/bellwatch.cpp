// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints a line for every bell rung on the X display, for the player tests to count beeps.
#include <X11/XKBlib.h>
#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!dpy || !XkbQueryExtension(dpy, &opcode, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "bellwatch: no display with the keyboard extension\n");
        return 1;
    }
    XkbSelectEvents(dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == event && reinterpret_cast<XkbAnyEvent*>(&e)->xkb_type == XkbBellNotify) {
            std::printf("bell\n");
            std::fflush(stdout);
        }
    }
}
