// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The profile's journal: writing, reading, claiming and removing its entry files.
#include "profilejournal.h"

#include "files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An entry's file is the profile's name, this and eight letters; a claimed
// one adds kClaimMark and the six letters of the temporary file it went into.
constexpr std::string_view kJournalMark = ".game-";
// IsJournalName counts on these fixed lengths to find each piece of a name, so the letters passed
// to Claimed must number exactly kClaimRandom, or the journal no longer recognises its own file.
constexpr size_t kJournalRandom = 8;
constexpr std::string_view kClaimMark = ".in-";
constexpr size_t kClaimRandom = 6;
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::string_view kHeader = "orvane journal 1";
// These two limits bind readers only: KeepEntry writes whatever it is given, so a caller must keep
// an entry within them for it to be read back.
constexpr size_t kMaxEntrySize = 4096;
constexpr size_t kMaxValues = 16;

bool IsLetters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The claim's letters of a journal file's name, empty when it is not claimed.
std::string ClaimOf(const std::string& name, const std::string& base) {
    // The name must already have passed IsJournalName: anything longer than the unclaimed length n
    // is then known to carry a whole claim, and substr cannot start past the end.
    const size_t n = base.size() + kJournalMark.size() + kJournalRandom;
    return name.size() > n ? name.substr(n + kClaimMark.size()) : std::string();
}

// The entry's own name field stays the unclaimed one throughout a fold, so claiming, unclaiming
// and removing must all be given the same letters to arrive at the same file.
std::string Claimed(const std::string& name, const std::string& letters) {
    return name + std::string(kClaimMark) + letters;
}

// Plain decimal digits only, no sign or space. Twenty characters is the length of UINT64_MAX.
bool ParseNumber(std::string_view s, uint64_t nMax, uint64_t* out) {
    if (s.empty() || s.size() > 20)
        return false;
    uint64_t n = 0;
    for (char c : s) {
        // Tests for overflow before multiplying. With nMax 4294967295 and n 429496729, a digit 5
        // gives a limit of 429496729 and passes, while a 6 gives 429496728 and is refused.
        if (c < '0' || c > '9' || n > (nMax - uint64_t(c - '0')) / 10)
            return false;
        n = n * 10 + uint64_t(c - '0');
    }
    *out = n;
    return true;
}

// Five lines: header, section, stamp, values, end. With no values the fourth line is empty, which
// Parse accepts. The section is written as it stands, so one that is empty or holds a newline or
// any of "[]=" makes a file Parse refuses.
std::string Format(const CJournalEntry& e) {
    std::string text =
        std::string(kHeader) + "\n" + e.section + "\n" + std::to_string(e.nStamp) + "\n";
    for (size_t i = 0; i < e.values.size(); ++i)
        text += (i ? " " : "") + std::to_string(e.values[i]);
    return text + "\nend\n";
}

// The entry a file holds; false for anything but a whole one of ours.
bool Parse(const std::string& text, CJournalEntry* e) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        if (nl == std::string_view::npos)
            return false; // cut short
        lines.push_back(rest.substr(0, nl));
        rest.remove_prefix(nl + 1);
    }
    // The closing "end" and its newline prove the file whole: a file cut at any earlier byte
    // either lacks the last newline or has fewer than five lines.
    if (lines.size() != 5 || lines[0] != kHeader || lines[4] != "end" || lines[1].empty() ||
        lines[1].find_first_of("[]=") != std::string_view::npos ||
        !ParseNumber(lines[2], UINT64_MAX, &e->nStamp))
        return false;
    e->section = lines[1];
    e->values.clear();
    std::string_view v = lines[3];
    while (!v.empty()) {
        const size_t sp = v.find(' ');
        uint64_t n;
        // When the last number has no space after it, sp is npos and substr takes all that is
        // left. A failure here leaves e partly filled, so callers must drop it.
        if (e->values.size() == kMaxValues || !ParseNumber(v.substr(0, sp), UINT32_MAX, &n))
            return false;
        e->values.push_back(UINT(n));
        v.remove_prefix(sp == std::string_view::npos ? v.size() : sp + 1);
    }
    return true;
}

std::vector<std::string> JournalNames(int dirFd, const std::string& base) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's dirFd stays open.
    const int fd = dup(dirFd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return names;
    }
    rewinddir(dir); // the descriptor's offset is shared with every other dup of it
    while (const dirent* e = readdir(dir))
        if (IsJournalName(e->d_name, base))
            names.emplace_back(e->d_name);
    closedir(dir);
    return names;
}

bool Exists(int dirFd, const std::string& name) {
    struct stat st;
    return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

enum class ERead { kWhole, kBusy, kDamaged, kOther };

// An unclaimed entry's file: whole, being written (its keeper holds its
// lock), damaged (cut short by a kill, or not ours), or not a regular file.
ERead ReadEntry(int dirFd, const std::string& name, CJournalEntry* e) {
    struct stat st;
    // Looked at before opening, so that a pipe or device under a journal name is not opened at
    // all; O_NONBLOCK keeps the open from waiting should one take the file's place in between.
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return ERead::kOther;
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ERead::kOther;
    // Shared, so readers do not shut each other out, and without waiting: the exclusive lock
    // KeepEntry holds while writing shows up as busy.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK ? ERead::kBusy : ERead::kOther;
    }
    std::vector<uint8_t> data;
    // A file over the limit counts as kOther, not kDamaged, so ReadJournal passes over it without
    // removing it.
    const bool ok = ReadRegularFd(fd, kMaxEntrySize, &data) && data.size() <= kMaxEntrySize;
    close(fd);
    if (!ok)
        return ERead::kOther;
    e->name = name;
    return Parse(std::string(data.begin(), data.end()), e) ? ERead::kWhole : ERead::kDamaged;
}

} // namespace

uint64_t JournalStamp() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

std::string RandomLetters(size_t nCount, int nAttempt) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<unsigned char> rnd(nCount);
    // GRND_NONBLOCK makes the call fail rather than wait when the system's random pool is not
    // ready yet. The fallback mixes clock, process id and attempt number, so that a retry starts
    // from a different value.
    if (getrandom(rnd.data(), nCount, GRND_NONBLOCK) != ssize_t(nCount)) {
        uint64_t n = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(getpid()) << 40) ^ uint64_t(nAttempt);
        for (unsigned char& c : rnd) {
            c = static_cast<unsigned char>(n >> 56);
            n = n * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string s;
    // 256 is four times 62 plus 8, so the first eight letters come up slightly more often. That
    // does no harm to names, since O_EXCL in KeepEntry settles whether one is free.
    for (unsigned char c : rnd)
        s += kLetters[c % (sizeof kLetters - 1)];
    return s;
}

bool IsJournalName(const std::string& name, const std::string& base) {
    // For a base of 5 characters n is 5 + 6 + 8 = 19, and a claimed name is 19 + 4 + 6 = 29 long;
    // every other length is refused. The size is tested first because the comparisons below index
    // into the name.
    const size_t n = base.size() + kJournalMark.size() + kJournalRandom;
    if (name.size() < n || name.compare(0, base.size(), base) != 0 ||
        name.compare(base.size(), kJournalMark.size(), kJournalMark) != 0 ||
        !IsLetters(std::string_view(name).substr(n - kJournalRandom, kJournalRandom)))
        return false;
    if (name.size() == n)
        return true;
    return name.size() == n + kClaimMark.size() + kClaimRandom &&
           name.compare(n, kClaimMark.size(), kClaimMark) == 0 &&
           IsLetters(std::string_view(name).substr(n + kClaimMark.size()));
}

bool KeepEntry(int dirFd, const std::string& base, const CJournalEntry& entry) {
    const std::string text = Format(entry);
    // Another round comes only from a name already taken or a file removed before it was locked;
    // any other failure ends the call.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string name =
            base + std::string(kJournalMark) + RandomLetters(kJournalRandom, attempt);
        const int fd =
            openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        int r;
        do
            r = flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        size_t done = 0;
        bool ok = r == 0;
        // write may take only part of the text, so the loop goes on from done. A return of zero
        // counts as failure, which keeps the loop from spinning.
        while (ok && done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
        ok = ok && fsync(fd) == 0;
        // A folder that looked in before our lock took the empty file for a
        // killed keeper's and removed it: make it again.
        struct stat st;
        const bool bGone = ok && fstat(fd, &st) == 0 && st.st_nlink == 0;
        ok = (close(fd) == 0) && ok;
        if (bGone)
            continue;
        if (!ok) {
            // Without this a failed write would leave a partial entry under a journal name.
            unlinkat(dirFd, name.c_str(), 0);
            return false;
        }
        // The file's own fsync does not cover its name; syncing the folder makes the new directory
        // entry last through a crash.
        fsync(dirFd);
        return true;
    }
    return false;
}

// Two passes: under the lock the first settles claims, turning them back into plain names or
// blanking them, and the second reads the plain names. Without the lock, claimed files are
// skipped, since a fold may be under way.
bool ReadJournal(int dirFd, const std::string& base, bool bLocked,
                 std::vector<CJournalEntry>* out) {
    out->clear();
    std::vector<std::string> names = JournalNames(dirFd, base);
    if (bLocked) {
        bool bSettled = true;
        for (std::string& name : names) {
            const std::string letters = ClaimOf(name, base);
            if (letters.empty())
                continue;
            const std::string plain =
                name.substr(0, name.size() - kClaimMark.size() - kClaimRandom);
            if (!Exists(dirFd, base + std::string(kTempMark) + letters)) {
                // Its fold reached the profile.
                unlinkat(dirFd, name.c_str(), 0);
                name.clear();
            } else if (renameat(dirFd, name.c_str(), dirFd, plain.c_str()) == 0) {
                name = plain;
            } else {
                // The remaining claims are still settled, but the call then fails with out empty,
                // so that no fold starts from an incomplete set.
                bSettled = false;
            }
        }
        if (!bSettled)
            return false;
    }
    for (const std::string& name : names) {
        if (name.empty() || !ClaimOf(name, base).empty())
            continue;
        CJournalEntry e;
        const ERead r = ReadEntry(dirFd, name, &e);
        if (r == ERead::kWhole)
            out->push_back(std::move(e));
        else if (r == ERead::kDamaged && bLocked)
            unlinkat(dirFd, name.c_str(), 0);
    }
    // The name breaks ties between equal stamps, so the order does not depend on how the folder
    // lists its files.
    std::sort(out->begin(), out->end(), [](const CJournalEntry& a, const CJournalEntry& b) {
        return a.nStamp != b.nStamp ? a.nStamp < b.nStamp : a.name < b.name;
    });
    return true;
}

bool ClaimEntries(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters) {
    if (entries.empty())
        return true;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (!name.empty() &&
            renameat(dirFd, name.c_str(), dirFd, Claimed(name, letters).c_str()) != 0) {
            // Undoes only the first i entries, those already renamed; the one that failed still
            // has its plain name.
            UnclaimEntries(dirFd, entries.first(i), letters);
            return false;
        }
    }
    // The claims must be on disk before the profile is replaced. Otherwise a crash could keep the
    // new profile but lose the renames, and the entries would be folded a second time.
    fsync(dirFd);
    return true;
}

// Must run while the temporary file still exists: were that removed first and the process killed,
// the next locked ReadJournal would take these claims for folded entries and delete them.
void UnclaimEntries(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters) {
    for (const CJournalEntry& e : entries)
        if (!e.name.empty())
            renameat(dirFd, Claimed(e.name, letters).c_str(), dirFd, e.name.c_str());
}

void RemoveClaimed(int dirFd, std::span<const CJournalEntry> entries, const std::string& letters) {
    if (entries.empty())
        return;
    // Were the removals to reach the disk before the profile's rename, a crash could lose the
    // entries from both places. The removals need no sync of their own: a claim that reappears has
    // no temporary file, and ReadJournal removes it.
    fsync(dirFd); // the profile in its place first
    for (const CJournalEntry& e : entries)
        if (!e.name.empty())
            unlinkat(dirFd, Claimed(e.name, letters).c_str(), 0);
}
