// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading regular files without blocking on special ones.
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadRegularFd(int fd, size_t nMax, std::vector<uint8_t>* out) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out->clear();
    out->reserve(std::min(size_t(st.st_size), nMax + 1));
    uint8_t buf[65536];
    while (out->size() <= nMax) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        out->insert(out->end(), buf, buf + n);
    }
    if (out->size() > nMax + 1)
        out->resize(nMax + 1);
    return true;
}

int OpenRegularFile(const std::string& path) {
    // Checked before the open too: opening a device can itself have effects.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // Non-blocking, in case a FIFO took the file's place since the check.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ReadRegularFile(const std::string& path, size_t nMax, std::vector<uint8_t>* out) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    const bool ok = ReadRegularFd(fd, nMax, out);
    close(fd);
    return ok;
}
