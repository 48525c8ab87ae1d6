// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's journal: entries kept beside it, one file each, until a writer folds them in.
#pragma once

#include "types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One entry: the section it changes, when it was made (nanoseconds of the
// real-time clock, to fold entries in the order they were made) and its
// values. name is its file in the profile's folder, empty for one held in
// memory.
struct CJournalEntry {
    std::string name;
    uint64_t nStamp = 0;
    std::string section;
    std::vector<UINT> values;
};

uint64_t JournalStamp();

// Letters for a name no other file has, never from the game's generator.
std::string RandomLetters(size_t nCount, int nAttempt);

// Writes the entry beside the profile base in the folder, in a new file of
// its own (never a name that exists, never through a symlink), synced with
// the folder. Needs no lock: the file is locked while it is written, so a
// reader never takes it half-made.
bool KeepEntry(int dirFd, const std::string& base, const CJournalEntry& entry);

// The complete entries the folder holds for base, in the order they were
// made. Under the writers' lock (bLocked), first settles what a writer killed
// while folding left (see ClaimEntries) and removes entries that a killed
// keeper left half-written; false then when that could not be settled, and
// nothing may be folded or swept.
bool ReadJournal(int dirFd, const std::string& base, bool bLocked, std::vector<CJournalEntry>* out);

// The fold's three steps, all under the writers' lock. Before the new
// profile, the temporary file named base + ".tmp-" + letters, takes the
// profile's place, each folded entry is renamed to show it belongs to that
// file; once the profile is in place the claimed entries go. A writer killed
// in between leaves claims that the next ReadJournal settles: while the
// temporary file is still there the entries were not folded and come back,
// once it is gone they were and are removed. UnclaimEntries undoes the claims
// of a replacement that failed, before its temporary file goes.
bool ClaimEntries(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters);
void UnclaimEntries(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters);
void RemoveClaimed(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters);

// Whether name is one of the journal's files for base, claimed or not.
bool IsJournalName(const std::string& name, const std::string& base);
