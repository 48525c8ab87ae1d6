// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The integer profile over an INI file, with atomic replacement on write.
#include "profile.h"

#include "files.h"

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

void WarnOnce(const std::string& path, const char* what) {
    if (g_bWarned)
        return;
    g_bWarned = true;
    std::fprintf(
        stderr,
        "orvane: cannot write the profile%s%s (%s); statistics are kept only until Orvane closes\n",
        path.empty() ? "" : " ", path.c_str(), what);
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
ELock LockFolder(int dirFd) {
    static bool s_bBusy = false;
    if (flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
        s_bBusy = false;
        return ELock::kHeld;
    }
    if (errno != EWOULDBLOCK)
        return ELock::kNone; // no locking here: unique temporary names still keep the file whole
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
    std::thread([wait, fd] {
        int r;
        do
            r = flock(fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
        close(fd); // the caller's descriptor keeps the lock, or none does
        wait->bGot = r == 0;
        wait->bDone = true;
    }).detach();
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
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char rnd[kTempRandom];
        // Never the game's own generator: that would change the deals.
        if (getrandom(rnd, sizeof rnd, GRND_NONBLOCK) != ssize_t(sizeof rnd)) {
            uint64_t n = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (uint64_t(getpid()) << 40) ^ uint64_t(attempt);
            for (unsigned char& c : rnd) {
                c = static_cast<unsigned char>(n >> 56);
                n = n * 6364136223846793005ull + 1442695040888963407ull;
            }
        }
        *name = base + std::string(kTempMark);
        for (unsigned char c : rnd)
            *name += kLetters[c % (sizeof kLetters - 1)];
        const int fd = openat(dirFd, name->c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Values that have not reached the file yet, in the order they were written:
// those a failed write kept for the run, so a profile that cannot be written still carries the
// statistics from one game to the next, and the next write that succeeds stores them.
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

// What a change of values does under the lock, with the file's text (empty
// when there is no file), before the waiting values are written.
using CUnderLock = std::function<void(const std::string& text)>;

// One replacement of the file at the end of path's chain of links, holding
// every value waiting for path once underLock has run; a description of what
// went wrong otherwise.
const char* Replace(const std::string& target, const std::string& path,
                    const CUnderLock& underLock) {
    const std::string dir = DirOf(target), base = BaseOf(target);
    if (!MakeDirs(dir))
        return "no folder";
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return std::strerror(errno);
    const ELock lock = LockFolder(dirFd);
    if (lock == ELock::kBusy) {
        close(dirFd);
        return "another program holds its lock";
    }
    if (lock == ELock::kHeld)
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

    if (underLock)
        underLock(text);
    std::vector<std::string> lines = SplitLines(text);
    for (const CPending& p : Pending())
        if (p.path == path)
            SetEntry(lines, p.section, p.key, p.nValue);
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";

    std::string tmp;
    const int fd = CreateTemp(dirFd, base, &tmp);
    bool ok = fd >= 0;
    int nError = errno;
    if (ok) {
        if (bExists)
            fchmod(fd, st.st_mode & 0777);
        ok = WriteWhole(fd, out) && fsync(fd) == 0;
        ok = (close(fd) == 0) && ok;
        ok = ok && renameat(dirFd, tmp.c_str(), dirFd, base.c_str()) == 0;
        nError = errno;
        if (!ok)
            unlinkat(dirFd, tmp.c_str(), 0);
    }
    close(dirFd); // releases the lock
    return ok ? nullptr : std::strerror(nError);
}

// Writes every value waiting for this profile in one replacement, after
// underLock has had its say under the lock. When the file cannot be written,
// underLock still runs, on the file as it reads without the lock.
BOOL Flush(const std::string& path, const CUnderLock& underLock = {}) {
    if (!underLock && std::none_of(Pending().begin(), Pending().end(),
                                   [&](const CPending& p) { return p.path == path; }))
        return TRUE;
    bool bRan = false;
    const CUnderLock run = [&](const std::string& text) {
        bRan = true;
        if (underLock)
            underLock(text);
    };
    const std::string target = path.empty() ? std::string() : FinalTarget(path);
    const char* problem = path.empty()     ? "no home folder"
                          : target.empty() ? "too many symlinks"
                                           : Replace(target, path, run);
    if (problem) {
        if (underLock && !bRan) {
            std::string text;
            ReadProfile(path, &text);
            underLock(text);
        }
        WarnOnce(target.empty() ? path : target, problem);
        return FALSE;
    }
    std::erase_if(Pending(), [&](const CPending& p) { return p.path == path; });
    return TRUE;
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

BOOL UpdateProfileInts(const char* section, std::span<const char* const> keys,
                       const std::function<void(std::span<UINT> values)>& change) {
    const std::string path = ProfilePath();
    std::vector<UINT> values(keys.size());
    return Flush(path, [&](const std::string& text) {
        for (size_t i = 0; i < keys.size(); ++i) {
            values[i] = 0; // what an absent or damaged value reads as
            if (const CPending* p = FindPending(path, section, keys[i]))
                values[i] = p->nValue >= 0 ? UINT(p->nValue) : 0;
            else
                ValueIn(text, section, keys[i], &values[i]);
        }
        change(values);
        for (size_t i = 0; i < keys.size(); ++i)
            SetPending(path, section, keys[i], int(std::min<UINT>(values[i], INT32_MAX)));
    });
}
