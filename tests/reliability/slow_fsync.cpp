// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A slow disk for one copy of the game: preloaded, it makes every fsync take 1.5 s more.
#include <cerrno>
#include <ctime>
#include <dlfcn.h>

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    timespec left = {1, 500'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return real(fd);
}
