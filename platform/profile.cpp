// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The integer profile over an INI file, with atomic replacement on write.
#include "profile.h"

#include "files.h"
#include "profilejournal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pwd.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxProfileSize = 16u << 20;
// How long a write waits for another writer's lock before it gives up:
// kLockPolls looks, kBusyPoll apart (about 0.8 s); once the lock has been
// found busy, kBusyPolls of them.
constexpr auto kBusyPoll = std::chrono::milliseconds(5);
constexpr int kLockPolls = 160;
constexpr int kBusyPolls = 10;
constexpr int kMaxLinks = 40;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Our temporary files are the profile's name, this, and six random letters.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempRandom = 6;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text without a byte-order mark: some editors add one, and it is not
// part of the first line.
std::string TextOf(const std::vector<uint8_t>& data) {
    std::string text(data.begin(), data.end());
    if (text.compare(0, kBom.size(), kBom) == 0)
        text.erase(0, kBom.size());
    return text;
}

bool ReadProfile(const std::string& path, std::string* out) {
    std::vector<uint8_t> data;
    if (path.empty() || !ReadRegularFile(path, kMaxProfileSize, &data))
        return false;
    *out = TextOf(data);
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        lines.emplace_back(text, start, nl - start);
        start = nl + 1;
    }
    return lines;
}

// "[name]" gives name; anything else gives false.
bool SectionOf(std::string_view line, std::string_view* name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return false;
    *name = Trim(line.substr(1, line.size() - 2));
    return true;
}

// "key = value" gives key and value; comments and other lines give false.
bool EntryOf(std::string_view line, std::string_view* key, std::string_view* value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return !key->empty();
}

bool ParseValue(std::string_view v, UINT* out) {
    if (v.empty())
        return false;
    uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        // Checked digit by digit, so leading zeros do not count against the width.
        n = n * 10 + uint64_t(c - '0');
        if (n > 0xFFFFFFFFull)
            return false;
    }
    *out = UINT(n);
    return true;
}

// Sets key in section, in place when the key is there, else at the end of
// its section, else in a new section at the end.
void SetEntry(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              int nValue) {
    const std::string entry = key + "=" + std::to_string(nValue);
    bool inSection = false;
    size_t sectionEnd = std::string::npos; // after the last line of the section
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (SectionOf(lines[i], &name)) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (EntryOf(lines[i], &k, &v) && SameName(k, key)) {
                lines[i] = entry;
                return;
            }
            if (!Trim(lines[i]).empty())
                sectionEnd = i + 1;
        }
    }
    if (sectionEnd != std::string::npos) {
        lines.insert(lines.begin() + long(sectionEnd), entry);
        return;
    }
    if (!lines.empty() && !Trim(lines.back()).empty())
        lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
}

std::string DirOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

std::string BaseOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The file a write goes to: a symlink, or a chain of them, is followed to its
// final target, as editors do, so a profile kept elsewhere stays there. Empty
// when the chain does not end.
std::string FinalTarget(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        char buf[4096];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return path;
        std::string target(buf, size_t(n));
        path = target[0] == '/' ? target : DirOf(path) + "/" + target;
    }
    return {};
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty())
        return false;
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteWhole(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool g_bWarned = false;

// kept says what waits in memory, and so goes when the program closes.
void WarnOnce(const std::string& path, const char* what, const char* kept) {
    if (g_bWarned)
        return;
    g_bWarned = true;
    std::fprintf(stderr,
                 "orvane: cannot write the profile%s%s (%s); %s kept only until Orvane closes\n",
                 path.empty() ? "" : " ", path.c_str(), what, kept);
}

enum class ELock { kHeld, kBusy, kNone };

// A wait for the lock that the caller may give up on.
struct CLockWait {
    std::atomic<bool> bDone{false}, bGot{false};
};

// The writers' lock is the profile's folder itself, so no file of its own is
// left behind. It is never waited for without end. The wait is a blocking
// flock in a helper thread, so the kernel queues us behind other writers
// instead of letting a busy one starve us; the helper shares the folder's
// open file, and one left waiting after the caller gave up drops the lock as
// soon as it gets it. The caller looks for the helper's answer a fixed number
// of times with a short sleep between, rather than against a deadline, so a
// clock that jumps or is faked cannot stretch the wait. After one wait that
// timed out, later writes only poll briefly until one gets the lock, so
// shutting down never waits twice.
// Without bWait, a lock held elsewhere is not waited for at all.
ELock LockFolder(int dirFd, bool bWait) {
    static bool s_bBusy = false;
    if (flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
        s_bBusy = false;
        return ELock::kHeld;
    }
    if (errno != EWOULDBLOCK)
        return ELock::kNone; // no locking here: unique temporary names still keep the file whole
    if (!bWait)
        return ELock::kBusy;
    if (s_bBusy) {
        for (int i = 0; i < kBusyPolls; ++i) {
            std::this_thread::sleep_for(kBusyPoll);
            if (flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
                s_bBusy = false;
                return ELock::kHeld;
            }
        }
        return ELock::kBusy;
    }
    const int fd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return ELock::kNone;
    auto wait = std::make_shared<CLockWait>();
    try {
        std::thread([wait, fd] {
            int r;
            do
                r = flock(fd, LOCK_EX);
            while (r != 0 && errno == EINTR);
            close(fd); // the caller's descriptor keeps the lock, or none does
            wait->bGot = r == 0;
            wait->bDone = true;
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait in: as a lock held too long, so what was to be
        // written is kept beside the profile.
        close(fd);
        return ELock::kBusy;
    }
    for (int i = 0; i < kLockPolls && !wait->bDone; ++i)
        std::this_thread::sleep_for(kBusyPoll);
    if (!wait->bDone) {
        s_bBusy = true;
        return ELock::kBusy;
    }
    s_bBusy = false;
    return wait->bGot ? ELock::kHeld : ELock::kNone;
}

bool IsOurTemp(std::string_view name, std::string_view base) {
    return name.size() == base.size() + kTempMark.size() + kTempRandom &&
           name.substr(0, base.size()) == base &&
           name.substr(base.size(), kTempMark.size()) == kTempMark;
}

// Temporary files that a killed writer left behind, cleared once a run for
// each profile, at its first locked write: one that another instance leaves
// later in the run waits for the next run, rather than every write listing
// the folder. Only called under the lock, when no other writer can be using one.
void RemoveStaleTemps(int dirFd, const std::string& target, const std::string& base) {
    static std::set<std::string> cleared;
    if (!cleared.insert(target).second)
        return;
    const int fd = dup(dirFd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return;
    }
    std::vector<std::string> stale;
    rewinddir(dir); // the descriptor's offset is shared with every other dup of it
    while (const dirent* e = readdir(dir))
        if (IsOurTemp(e->d_name, base))
            stale.emplace_back(e->d_name);
    closedir(dir);
    for (const std::string& name : stale)
        unlinkat(dirFd, name.c_str(), 0);
}

// A new file of our own in the folder: never a name that exists, never
// through a symlink.
int CreateTemp(int dirFd, const std::string& base, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = base + std::string(kTempMark) + RandomLetters(kTempRandom, attempt);
        const int fd = openat(dirFd, name->c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Values that have not reached the file yet, in the order they were written:
// those a failed write kept for the run, so the next write that succeeds
// stores them.
struct CPending {
    std::string path, section, key;
    int nValue;
};

std::vector<CPending>& Pending() {
    static std::vector<CPending> values;
    return values;
}

CPending* FindPending(const std::string& path, const char* section, const char* key) {
    for (CPending& p : Pending())
        if (p.path == path && SameName(p.section, section) && SameName(p.key, key))
            return &p;
    return nullptr;
}

// Entries that have reached neither the file nor the journal, for the profile at path.
struct CHeldEntry {
    std::string path;
    CJournalEntry entry;
};

std::vector<CHeldEntry>& Held() {
    static std::vector<CHeldEntry> entries;
    return entries;
}

bool HoldsEntries(const std::string& path) {
    return std::any_of(Held().begin(), Held().end(),
                       [&](const CHeldEntry& h) { return h.path == path; });
}

// The tallies this run has used, one a section: their entries are folded by
// every write.
std::vector<const CProfileTally*>& Tallies() {
    static std::vector<const CProfileTally*> tallies;
    return tallies;
}

void Register(const CProfileTally& tally) {
    for (const CProfileTally*& t : Tallies())
        if (SameName(t->section, tally.section)) {
            t = &tally;
            return;
        }
    Tallies().push_back(&tally);
}

// The first entry of the key in its section, when it holds a value, as the
// file is read by hand.
bool ValueIn(const std::string& text, const char* section, const char* key, UINT* out) {
    bool inSection = false;
    for (const std::string& line : SplitLines(text)) {
        std::string_view name, k, v;
        if (SectionOf(line, &name))
            inSection = SameName(name, section);
        else if (inSection && EntryOf(line, &k, &v) && SameName(k, key))
            return ParseValue(v, out);
    }
    return false;
}

// The tally's values as text holds them, a value this run has not stored yet
// standing in for the file's, with its entries among journal and those held
// for path folded in, in the order they were made. used gets the journal's
// entries that were folded.
size_t TallyValues(const CProfileTally& tally, const std::string& path, const std::string& text,
                   std::span<const CJournalEntry> journal, std::span<UINT> values,
                   std::vector<CJournalEntry>* used = nullptr) {
    for (size_t i = 0; i < tally.keys.size(); ++i) {
        values[i] = 0; // what an absent or damaged value reads as
        if (const CPending* p = FindPending(path, tally.section, tally.keys[i]))
            values[i] = p->nValue >= 0 ? UINT(p->nValue) : 0;
        else
            ValueIn(text, tally.section, tally.keys[i], &values[i]);
    }
    std::vector<const CJournalEntry*> entries;
    for (const CJournalEntry& e : journal)
        if (SameName(e.section, tally.section)) {
            entries.push_back(&e);
            if (used)
                used->push_back(e);
        }
    for (const CHeldEntry& h : Held())
        if (h.path == path && SameName(h.entry.section, tally.section))
            entries.push_back(&h.entry);
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const CJournalEntry* a, const CJournalEntry* b) { return a->nStamp < b->nStamp; });
    for (const CJournalEntry* e : entries)
        tally.fold(values, e->values);
    return entries.size();
}

// What one replacement of the file does besides writing the waiting values:
// the tally whose values the caller wants, and where they go, with an entry
// of the caller's that is folded last and never kept; whether to wait for
// the lock; whether to write even when nothing but the journal waits.
struct CWriteOrder {
    const CProfileTally* pTally = nullptr;
    std::span<UINT> values;
    std::span<const UINT> last;
    bool bWait = true;
    bool bFoldJournal = false;
};

// One replacement of the file at the end of path's chain of links, holding
// every value waiting for path and every tally folded; a description of what
// went wrong otherwise. bKeepBeside tells that entries could still go to the
// journal: the lock was busy or the replacement itself failed, where a file
// the player made read-only or something in its place is a lasting state
// that the journal would only grow beside.
const char* Replace(const std::string& target, const std::string& path, const CWriteOrder& order,
                    bool* bKeepBeside) {
    const std::string dir = DirOf(target), base = BaseOf(target);
    if (!MakeDirs(dir))
        return "no folder";
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::strerror(errno);
    const ELock lock = LockFolder(dirFd, order.bWait);
    if (lock == ELock::kBusy) {
        close(dirFd);
        *bKeepBeside = true;
        return "another program holds its lock";
    }
    // The journal is folded only under the lock, and only once what a
    // killed writer left of a fold is settled.
    std::vector<CJournalEntry> journal;
    if (lock == ELock::kHeld && ReadJournal(dirFd, base, true, &journal))
        RemoveStaleTemps(dirFd, target, base);

    // What is already there is either kept whole or not touched at all.
    std::string text;
    struct stat st;
    bool bExists = fstatat(dirFd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const char* problem = nullptr;
    if (bExists) {
        if (!S_ISREG(st.st_mode))
            problem = "not a regular file";
        // A file the player made read-only stays as it is, even though the
        // folder would let a new file take its place.
        else if ((st.st_mode & 0222) == 0 || faccessat(dirFd, base.c_str(), W_OK, 0) != 0)
            problem = "the file is read-only";
        else if (size_t(st.st_size) > kMaxProfileSize)
            problem = "the file is too large to keep";
        else {
            const int fd =
                openat(dirFd, base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            std::vector<uint8_t> data;
            const bool ok = fd >= 0 && ReadRegularFd(fd, kMaxProfileSize, &data) &&
                            data.size() <= kMaxProfileSize;
            if (fd >= 0)
                close(fd);
            if (ok)
                text = TextOf(data);
            else
                problem = "the file cannot be read";
        }
    }
    if (problem) {
        close(dirFd);
        return problem;
    }

    std::vector<std::string> lines = SplitLines(text);
    for (const CPending& p : Pending())
        if (p.path == path)
            SetEntry(lines, p.section, p.key, p.nValue);
    std::vector<CJournalEntry> folded;
    for (const CProfileTally* tally : Tallies()) {
        std::vector<UINT> values(tally->keys.size());
        if (TallyValues(*tally, path, text, journal, values, &folded) == 0 && tally != order.pTally)
            continue; // nothing to fold: the file's values stay as they are
        if (tally == order.pTally && !order.last.empty())
            tally->fold(values, order.last);
        for (size_t i = 0; i < values.size(); ++i)
            SetEntry(lines, tally->section, tally->keys[i],
                     int(std::min<UINT>(values[i], INT32_MAX)));
        if (tally == order.pTally)
            std::copy(values.begin(), values.end(), order.values.begin());
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";

    std::string tmp;
    const int fd = CreateTemp(dirFd, base, &tmp);
    bool ok = fd >= 0;
    int nError = errno;
    if (ok) {
        const std::string letters = tmp.substr(base.size() + kTempMark.size());
        if (bExists)
            fchmod(fd, st.st_mode & 0777);
        ok = WriteWhole(fd, out) && fsync(fd) == 0;
        ok = (close(fd) == 0) && ok;
        nError = errno;
        // The folded entries are marked as going into tmp before it takes
        // the profile's place, and removed after: a kill in between leaves
        // marks that the next writer reads (see ClaimEntries).
        if (ok && !ClaimEntries(dirFd, folded, letters)) {
            ok = false;
            nError = errno;
        }
        if (ok) {
            ok = renameat(dirFd, tmp.c_str(), dirFd, base.c_str()) == 0;
            nError = errno;
            if (ok)
                RemoveClaimed(dirFd, folded, letters);
            else
                UnclaimEntries(dirFd, folded, letters);
        }
        if (!ok)
            unlinkat(dirFd, tmp.c_str(), 0);
    }
    close(dirFd); // releases the lock
    *bKeepBeside = !ok;
    return ok ? nullptr : std::strerror(nError);
}

// The journal's whole entries beside the file at target, read without the lock.
std::vector<CJournalEntry> JournalOf(const std::string& target) {
    std::vector<CJournalEntry> journal;
    const int dirFd =
        target.empty() ? -1 : open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ReadJournal(dirFd, BaseOf(target), false, &journal);
        close(dirFd);
    }
    return journal;
}

// Puts the entries held for path into the journal beside the file at target;
// those kept there are no longer held.
void KeepHeldBeside(const std::string& path, const std::string& target) {
    if (!HoldsEntries(path))
        return;
    const int dirFd = open(DirOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    std::erase_if(Held(), [&](const CHeldEntry& h) {
        return h.path == path && KeepEntry(dirFd, BaseOf(target), h.entry);
    });
    close(dirFd);
}

// Writes every value and entry waiting for this profile in one replacement,
// with order's tally; when the file cannot be written, entries go to the
// journal where they can, and order's values are the tally as read without
// the lock, the journal and the held entries folded in.
BOOL Flush(const std::string& path, const CWriteOrder& order = {}) {
    if (!order.pTally && !order.bFoldJournal && !HoldsEntries(path) &&
        std::none_of(Pending().begin(), Pending().end(),
                     [&](const CPending& p) { return p.path == path; }))
        return TRUE;
    const std::string target = path.empty() ? std::string() : FinalTarget(path);
    bool bKeepBeside = false;
    const char* problem = path.empty()     ? "no home folder"
                          : target.empty() ? "too many symlinks"
                                           : Replace(target, path, order, &bKeepBeside);
    if (!problem) {
        std::erase_if(Pending(), [&](const CPending& p) { return p.path == path; });
        std::erase_if(Held(), [&](const CHeldEntry& h) { return h.path == path; });
        return TRUE;
    }
    if (bKeepBeside)
        KeepHeldBeside(path, target);
    if (order.pTally) {
        std::string text;
        ReadProfile(path, &text);
        TallyValues(*order.pTally, path, text, JournalOf(target), order.values);
        if (!order.last.empty())
            order.pTally->fold(order.values, order.last);
    }
    if (HoldsEntries(path))
        WarnOnce(target.empty() ? path : target, problem, "statistics are");
    else if (std::any_of(Pending().begin(), Pending().end(),
                         [&](const CPending& p) { return p.path == path; }))
        WarnOnce(target.empty() ? path : target, problem, "the change is");
    return FALSE;
}

void SetPending(const std::string& path, const char* section, const char* key, int nValue) {
    if (CPending* p = FindPending(path, section, key))
        p->nValue = nValue;
    else
        Pending().push_back(CPending{path, section, key, nValue});
}

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // Never the working folder: whoever prepared it could take our writes.
    std::vector<char> buf(16384);
    passwd pw, *found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace

std::string ProfilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/orvane/orvane.ini";
    const std::string home = HomeDir();
    return home.empty() ? std::string() : home + "/.config/orvane/orvane.ini";
}

UINT GetProfileInt(const char* section, const char* key, int nDefault) {
    const std::string path = ProfilePath();
    if (const CPending* p = FindPending(path, section, key))
        return p->nValue >= 0 ? UINT(p->nValue) : UINT(nDefault);
    std::string text;
    UINT n;
    return ReadProfile(path, &text) && ValueIn(text, section, key, &n) ? n : UINT(nDefault);
}

BOOL WriteProfileInt(const char* section, const char* key, int nValue) {
    const std::string path = ProfilePath();
    SetPending(path, section, key, nValue);
    return Flush(path);
}

BOOL AddProfileEntry(const CProfileTally& tally, std::span<const UINT> entry,
                     std::span<UINT> values, bool bKeep) {
    Register(tally);
    const std::string path = ProfilePath();
    if (bKeep && !entry.empty())
        Held().push_back(CHeldEntry{
            path, CJournalEntry{{}, JournalStamp(), tally.section, {entry.begin(), entry.end()}}});
    return Flush(path, CWriteOrder{&tally, values, bKeep ? std::span<const UINT>() : entry});
}

void ReadProfileTally(const CProfileTally& tally, std::span<UINT> values) {
    Register(tally);
    const std::string path = ProfilePath();
    const std::string target = path.empty() ? std::string() : FinalTarget(path);
    const std::vector<CJournalEntry> journal = JournalOf(target);
    // What waits goes into the file now when no other writer is at it; the
    // game's start never waits for one.
    if (HoldsEntries(path) ||
        std::any_of(journal.begin(), journal.end(),
                    [&](const CJournalEntry& e) { return SameName(e.section, tally.section); }))
        Flush(path, CWriteOrder{nullptr, {}, {}, false, true});
    std::string text;
    ReadProfile(path, &text);
    TallyValues(tally, path, text, JournalOf(target), values);
}
