// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file only when it is a regular one, never blocking on a FIFO or a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A descriptor for reading the file at path (symlinks followed, unless
// followLinks is false: then a link as the last part of the path is refused),
// or -1 when it is not a regular file. A FIFO, a device or a folder is never
// opened, so nothing waits on it and opening has no effect on it.
int OpenRegularFile(const std::string& path, bool followLinks = true);

// The path that relative names inside folder (a path with no links in it),
// its links and `..` resolved part by part: empty when the name leads out of
// the folder, names nothing, or holds more than a few links. Only what lies
// inside the folder is looked at: a link is read, never followed outside.
std::string PathInside(const std::string& folder, const std::string& relative);

// Reads at most nMax + 1 bytes of an open file, so the caller can tell a file
// longer than nMax. False when the file is not a regular file or cannot be read.
bool ReadRegularFd(int fd, size_t nMax, std::vector<uint8_t>* out);

// The same for a path opened with OpenRegularFile: anything but a regular
// file reads as missing.
bool ReadRegularFile(const std::string& path, size_t nMax, std::vector<uint8_t>* out);
