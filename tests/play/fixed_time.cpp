// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD: time() answers ORVANE_FIXED_TIME, so a test chooses the deal from
// outside.
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

extern "C" time_t time(time_t* out) {
    time_t now;
    if (const char* fixed = std::getenv("ORVANE_FIXED_TIME"))
        now = time_t(std::strtoll(fixed, nullptr, 10));
    else
        now = reinterpret_cast<time_t (*)(time_t*)>(dlsym(RTLD_NEXT, "time"))(nullptr);
    if (out)
        *out = now;
    return now;
}
