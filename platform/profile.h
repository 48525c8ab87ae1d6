// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The integer profile: values under sections and keys in one INI file.
#pragma once

#include "types.h"

#include <functional>
#include <span>
#include <string>

// ${XDG_CONFIG_HOME:-$HOME/.config}/orvane/orvane.ini, the home folder taken
// from the password database when HOME is unset or not absolute. Empty when
// there is no home folder: then nothing is written and values live in memory
// for the run. Needs no window and no application object, so the rules can
// use it on their own.
std::string ProfilePath();

// The value under section and key, or nDefault when the key is absent or its
// value is not a plain non-negative decimal integer of at most 32 bits
// (surrounding blanks are allowed). A profile that is not a regular file reads
// as missing. Never fails and never blocks.
UINT GetProfileInt(const char* section, const char* key, int nDefault);

// Stores the value, keeping every other line of the file. The file is replaced
// as a whole (a new file of our own, then rename), so it is never left
// half-written; a profile that is a symlink is written through to its final
// target. Writers exclude each other with a lock on the profile's folder,
// waited for a second at most. A failure (no home, the lock held, not a
// regular file, read-only) is reported once per run on standard error and
// the result tells; the value is then kept in memory, where GetProfileInt
// finds it, and goes to the file with the next write that succeeds.
BOOL WriteProfileInt(const char* section, const char* key, int nValue);

// Changes values of one section in one step that no other writer comes
// between: under the writers' lock it reads the keys as the file holds them
// (a value this run has not managed to store yet stands in for the file's, as
// in GetProfileInt; an absent or damaged one reads as 0), lets change turn
// them into the values to store (each at most INT_MAX), and writes those, with
// anything else waiting, in one replacement. When the file cannot be written, change still runs, on
// the values GetProfileInt gives, and its result is kept as a failed write
// keeps it; the result tells, as for WriteProfileInt.
BOOL UpdateProfileInts(const char* section, std::span<const char* const> keys,
                       const std::function<void(std::span<UINT> values)>& change);

// The base of the application object; the profile is reached through the
// functions above.
class CWinApp {
public:
    virtual ~CWinApp() = default;
};
