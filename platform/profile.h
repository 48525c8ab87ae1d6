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

// A record of a few values in one section that changes only by entries, each
// a few integers that fold gives meaning to; each entry counts exactly once.
// Under the writers' lock, a write reads the values as the file holds them
// (a value this run has not managed to store yet stands in for the file's,
// as in GetProfileInt; an absent or damaged one reads as 0), folds in every
// entry still waiting, in the order the entries were made, and stores the
// result with everything else waiting, in one replacement.
//
// An entry that cannot be added so (another writer on a slow disk or another
// program holds the lock past the wait, or the replacement fails) waits in
// the journal beside the profile, a file of its own named after the profile
// with ".game-" and eight letters, made without the lock and synced before
// the call returns; the next write under the lock, in this run or another
// (any write, once the run has used the tally), folds it in and removes it,
// so that a kill at any point neither loses it nor counts it twice. Where not
// even that file can be made, or the profile is in a lasting state that no
// write changes (read-only, not a regular file, too large, no home folder),
// the entry waits in memory for the run, and this is said once on standard
// error.
struct CProfileTally {
    const char* section;
    std::span<const char* const> keys;
    // Folds one entry into the values, as many as keys.
    void (*fold)(std::span<UINT> values, std::span<const UINT> entry);
};

// Adds the entry to the tally, as above, and gives its values in values: as
// written, or, when the file could not be written, as read without the lock
// with the journal and the entries waiting in memory folded in. Without
// bKeep the entry counts nothing that must last: it is folded after all
// others when the file can be written now, and never kept. TRUE when the
// file was written.
BOOL AddProfileEntry(const CProfileTally& tally, std::span<const UINT> entry,
                     std::span<UINT> values, bool bKeep = true);

// The tally's values with every entry still waiting folded in. When entries
// wait, they are written into the file first if no other writer holds the
// lock at that moment; it is never waited for.
void ReadProfileTally(const CProfileTally& tally, std::span<UINT> values);

// The base of the application object; the profile is reached through the
// functions above.
class CWinApp {
public:
    virtual ~CWinApp() = default;
};
