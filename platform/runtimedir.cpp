// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The quiet fallback for a missing XDG_RUNTIME_DIR.
#include "platform/runtimedir.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string EnsureRuntimeDir() {
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set)
        return set;
    std::string dir = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        dir = tmp;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
    }
    const uid_t uid = geteuid();
    const passwd* pw = getpwuid(uid);
    dir += "/runtime-" +
           (pw && pw->pw_name && *pw->pw_name ? std::string(pw->pw_name) : std::to_string(uid));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else's folder, a link or a folder others can read is not used.
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
        (st.st_mode & 0777) != 0700)
        return {};
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    return dir;
}
