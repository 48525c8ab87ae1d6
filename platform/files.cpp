// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading regular files without blocking on special ones.
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads from the descriptor's current position and leaves closing to the caller. A descriptor that
// is not a regular file leaves out untouched, while a read error returns false with the bytes read
// so far still in it.
bool ReadRegularFd(int fd, size_t nMax, std::vector<uint8_t>* out) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out->clear();
    out->reserve(std::min(size_t(st.st_size), nMax + 1));
    uint8_t buf[65536];
    // The loop stops at the end of the file or once more than nMax bytes are held. With nMax 100,
    // a 100-byte file gives 100 bytes, and a 300-byte one arrives whole in one read and is cut to
    // 101.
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

int OpenRegularFile(const std::string& path, bool followLinks) {
    // Checked before the open too: opening a device can itself have effects.
    struct stat st;
    if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0 ||
        !S_ISREG(st.st_mode))
        return -1;
    // Non-blocking, in case a FIFO took the file's place since the check.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                          (followLinks ? 0 : O_NOFOLLOW));
    // Checked again on the descriptor, since the path may name something else by now.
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

std::string PathInside(const std::string& folder, const std::string& relative) {
    constexpr int kMaxLinks = 16;
    // The parts still to walk, and the path walked so far, which never holds a link.
    std::deque<std::string> parts;
    // Puts the parts of text before those still waiting, so a link's target is walked first: with
    // b waiting, a link to x//y leaves x, y, b. Empty parts are dropped.
    auto push = [&parts](const std::string& text) {
        std::deque<std::string> more;
        for (size_t at = 0; at <= text.size();) {
            const size_t end = std::min(text.find('/', at), text.size());
            if (end > at)
                more.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        parts.insert(parts.begin(), more.begin(), more.end());
    };
    push(relative);
    std::string at = folder;
    int links = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        if (part == "." || part.find('\0') != std::string::npos)
            continue;
        // Since at holds no links, cutting its last part gives the true parent. At the folder
        // itself, going up would leave it.
        if (part == "..") {
            if (at.size() <= folder.size())
                return {};
            at.resize(at.rfind('/'));
            continue;
        }
        const std::string next = at + "/" + part;
        struct stat st;
        if (lstat(next.c_str(), &st) != 0)
            return {};
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        char target[4096];
        // readlink adds no terminator, and a full buffer may hold a cut-off target, so that is
        // refused. The link count also ends links that form a loop.
        const ssize_t n = readlink(next.c_str(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target || ++links > kMaxLinks)
            return {};
        const std::string to(target, size_t(n));
        if (to[0] == '/') {
            // An absolute link counts only when it names the folder itself.
            if (to.compare(0, folder.size(), folder) != 0 ||
                (to.size() > folder.size() && to[folder.size()] != '/'))
                return {};
            // For folder /cards, a link to /cards/a restarts there with a to walk, while
            // /cardset/a was refused above.
            at = folder;
            push(to.substr(folder.size()));
        } else {
            // Here at is still the folder holding the link, which a relative target starts from.
            push(to);
        }
    }
    return at;
}
