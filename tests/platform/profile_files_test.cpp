// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The profile among hostile files: planted symlinks, FIFOs, devices, a held lock, a BOM, no HOME.
#include "platform/profile.h"
#include "tests/common/temp_profile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The error-code overload turns a missing or unreadable folder into an empty list instead of an
// exception. directory_iterator gives no fixed order, so the names are sorted; lists they are
// compared with must be written in ascending order too.
Names List(const std::string& dir) {
    Names names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison rather than as an exception.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller's next step. An existing file is truncated first.
void Put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Another process holding the writers' lock on a folder until it is ended.
class CLockHolder {
public:
    // The child takes the lock and sends one byte through the pipe: 1 if it got the lock, 0 if
    // not. The parent blocks in read() until that byte arrives, so once the constructor returns,
    // Held() is settled. If pipe() fails, no child exists and Held() stays false.
    explicit CLockHolder(const std::string& dir) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The lock is taken on the folder itself, so the holder adds no file that would
            // disturb the folder listings.
            const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            const char c = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
            // The child must stay alive, because its exit would close the descriptor and drop the
            // lock.
            for (;;)
                pause();
        }
        char c = 0;
        [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
        close(ready[0]);
        close(ready[1]);
        m_bHeld = c == 1;
    }
    ~CLockHolder() { Release(); }
    bool Held() const { return m_bHeld; }
    // Killing the child closes its descriptor and thereby frees the lock; waitpid() makes sure it
    // is gone before the caller goes on. Resetting m_pid makes a second call harmless, which
    // matters because the destructor calls this again after an explicit release.
    void Release() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_bHeld = false;
};

// kNew is kOld after the two writes of the table test: Won is replaced in its line and Lost is
// added below it. A file created from nothing must have the same text.
const std::string kOld = "[Statistics]\nWon=3\n";
const std::string kNew = "[Statistics]\nWon=5\nLost=6\n";
const std::string kPrecious = "precious\n";

// Paths of one row, all inside its own private folder.
struct CPaths {
    // dir is root + "/orvane", ini is the profile inside it, and victim lies in root, outside the
    // profile's folder, where only a followed link could reach it.
    std::string root, dir, ini, victim;
};

struct Case {
    const char* label;
    // Runs after the victim file exists and the profile points at root, but before anything is
    // read or written.
    std::function<void(const CPaths&)> plant;
    UINT wantRead;          // Won before the write (77: nothing read)
    bool bWritten;          // the write reached a file
    const char* wantAt;     // where the new record lies, relative to root (null: nowhere)
    Names wantFolder;       // the profile's folder afterwards
    bool bLockHeld = false; // another process holds the lock during the write
    // A name starting with '/' is checked as it stands; any other is taken relative to root, as
    // "made-by-lock" is.
    Names wantAbsent = {};  // files no write may create (absolute)
};

} // namespace

TEST(ProfileFilesTest, HostileFilesAroundTheProfile) {
    // The target need not exist. A relative target is resolved from the folder that holds the
    // link, not from the working directory.
    const auto link = [](const std::string& target, const std::string& at) {
        fs::create_directories(fs::path(at).parent_path());
        fs::create_symlink(target, at);
    };
    const Case cases[] = {
        {"a plain profile",
         [](const CPaths& p) { Put(p.ini, kOld); },
         3,
         true,
         "orvane/orvane.ini",
         {"orvane.ini"}},
        {"a byte-order mark in front",
         [](const CPaths& p) { Put(p.ini, "\xEF\xBB\xBF" + kOld); },
         3,
         true,
         "orvane/orvane.ini",
         {"orvane.ini"}},
        {"symlinks planted at the old temporary and lock names",
         [&](const CPaths& p) {
             Put(p.ini, kOld);
             // A write that opened this fixed name would overwrite the victim, and a lock file
             // opened through the next link would create "made-by-lock". Both links must still be
             // there afterwards.
             link(p.victim, p.ini + ".tmp");
             link(p.root + "/made-by-lock", p.ini + ".lock");
         },
         3,
         true,
         "orvane/orvane.ini",
         {"orvane.ini", "orvane.ini.lock", "orvane.ini.tmp"},
         false,
         {"made-by-lock"}},
        {"temporary files a killed writer left, one a symlink",
         [&](const CPaths& p) {
             Put(p.ini, kOld);
             // Both leftovers match the profile's name plus ".tmp-" and must be gone after the
             // write. For the symlink that means removing the link itself, with the victim's text
             // unchanged.
             Put(p.ini + ".tmp-Ab3dE9", "half a record");
             link(p.victim, p.ini + ".tmp-zzzzzz");
         },
         3,
         true,
         "orvane/orvane.ini",
         {"orvane.ini"}},
        {"a chain of two symlinks",
         [&](const CPaths& p) {
             Put(p.root + "/kept/real.ini", kOld);
             link(p.root + "/second-link", p.ini);
             // This target is relative, and the link lies in root, so it means root/kept/real.ini.
             // Resolving it from the first link's folder would wrongly give
             // root/orvane/kept/real.ini.
             link("kept/real.ini", p.root + "/second-link");
         },
         3,
         true,
         "kept/real.ini",
         {"orvane.ini"}},
        {"a dangling symlink",
         [&](const CPaths& p) { link(p.root + "/kept/new.ini", p.ini); },
         77,
         true,
         "kept/new.ini",
         {"orvane.ini"}},
        {"a FIFO",
         [](const CPaths& p) {
             fs::create_directories(p.dir);
             // Opening a FIFO for reading normally blocks until a writer appears, so a plain open
             // here would hang the test rather than fail it.
             mkfifo(p.ini.c_str(), 0600);
         },
         77,
         false,
         nullptr,
         {"orvane.ini"}},
        {"a symlink to a FIFO",
         [&](const CPaths& p) {
             mkfifo((p.root + "/fifo").c_str(), 0600);
             link(p.root + "/fifo", p.ini);
         },
         77,
         false,
         nullptr,
         {"orvane.ini"}},
        {"a symlink to /dev/null",
         [&](const CPaths& p) { link("/dev/null", p.ini); },
         77,
         false,
         nullptr,
         {"orvane.ini"},
         false,
         {"/dev/null.lock"}},
        {"a folder",
         [](const CPaths& p) { fs::create_directories(p.ini); },
         77,
         false,
         nullptr,
         {"orvane.ini"}},
        {"the lock held by another process",
         [](const CPaths& p) { Put(p.ini, kOld); },
         3,
         false,
         nullptr,
         {"orvane.ini"},
         true},
    };
    CTempProfile profile;
    int nRow = 0;
    // The rows share one process. Several rows expect 77 right after a row that left Won at 5, so
    // a value carried over from the previous folder would be noticed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CPaths p;
        p.root = profile.Dir() + "/row" + std::to_string(++nRow);
        p.dir = p.root + "/orvane";
        p.ini = p.dir + "/orvane.ini";
        p.victim = p.root + "/precious";
        Put(p.victim, kPrecious);
        profile.PointAt(p.root);
        c.plant(p);
        // Taken after planting and before the first access, so a later difference can only come
        // from the profile code.
        const Names outside = List(p.root);
        // is_fifo() follows links, so this is true for the row with a symlink to a FIFO as well.
        const bool bFifo = fs::is_fifo(p.ini);

        std::optional<CLockHolder> holder;
        if (c.bLockHeld) {
            // The folder to lock exists by now, because the row's plant step has put the profile
            // into it.
            holder.emplace(p.dir);
            ASSERT_TRUE(holder->Held());
        }
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(GetProfileInt("Statistics", "Won", 77), c.wantRead);
        const BOOL bWon = WriteProfileInt("Statistics", "Won", 5);
        // Both writes have already run when the results are combined, whatever the first one
        // returned. TRUE needs both to succeed.
        EXPECT_EQ(WriteProfileInt("Statistics", "Lost", 6) && bWon, c.bWritten ? TRUE : FALSE);
        const double dSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        // Never a wait without end: a held lock costs about a second, the rest nothing.
        EXPECT_LT(dSeconds, c.bLockHeld ? 1.5 : 0.3);
        if (c.bLockHeld) {
            // The lower bound shows that the writer really waited for the lock instead of giving
            // up at once.
            EXPECT_GT(dSeconds, 0.5);
        }
        EXPECT_EQ(List(p.dir), c.wantFolder);
        // Nothing new beside the profile's folder, unless a link leads there.
        if (!c.wantAt || std::string(c.wantAt).starts_with("orvane/")) {
            EXPECT_EQ(List(p.root), outside);
        }
        EXPECT_EQ(Slurp(p.victim), kPrecious);
        // symlink_status() does not follow links, so even a dangling link under a forbidden name
        // would count as existing.
        for (const std::string& name : c.wantAbsent)
            EXPECT_FALSE(
                fs::exists(fs::symlink_status(name[0] == '/' ? name : p.root + "/" + name)))
                << name;
        if (c.wantAt) {
            const fs::path at = p.root + "/" + c.wantAt;
            EXPECT_EQ(Slurp(at), kNew);
            // When a link leads to another folder, that folder must hold the target alone, with no
            // temporary or lock file left beside it.
            if (at.parent_path() != p.dir) {
                EXPECT_EQ(List(at.parent_path()), Names{at.filename().string()});
            }
        }
        if (bFifo) {
            EXPECT_TRUE(fs::is_fifo(p.ini));
        }
        // Written or not, the values hold for the rest of the run.
        EXPECT_EQ(GetProfileInt("Statistics", "Won", 77), 5u);
        EXPECT_EQ(GetProfileInt("Statistics", "Lost", 77), 6u);

        if (c.bLockHeld) {
            EXPECT_EQ(Slurp(p.ini), kOld);
            // Once the lock is free, the next write stores what was kept too.
            holder->Release();
            // Won=5 and Lost=6 failed to reach the file earlier. This write of an unrelated key
            // must bring them along, so the file goes from kOld to kNew plus the new section.
            EXPECT_EQ(WriteProfileInt("Options", "Cardback", 55), TRUE);
            EXPECT_EQ(Slurp(p.ini), kNew + "\n[Options]\nCardback=55\n");
            EXPECT_EQ(List(p.dir), Names{"orvane.ini"});
        }
    }
}

TEST(ProfileFilesTest, StaleTemporaryFilesAreClearedAtTheRunsFirstWrite) {
    // What a killed writer left goes with the first write; the folder is not
    // listed again for the writes after it.
    CTempProfile profile;
    const std::string ini = ProfilePath(), dir = fs::path(ini).parent_path().string();
    Put(ini, kOld);
    Put(ini + ".tmp-Ab3dE9", "half a record");
    ASSERT_EQ(WriteProfileInt("Statistics", "Won", 5), TRUE);
    EXPECT_EQ(List(dir), Names{"orvane.ini"});
    Put(ini + ".tmp-Later1", "left during the run");
    ASSERT_EQ(WriteProfileInt("Statistics", "Lost", 6), TRUE);
    EXPECT_EQ(List(dir), (Names{"orvane.ini", "orvane.ini.tmp-Later1"}));
    EXPECT_EQ(Slurp(ini), kNew);
}

TEST(ProfileFilesTest, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    CTempProfile profile;
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    // The folder is copied into a string at once, because getpwuid() may reuse its storage when it
    // is called again.
    const std::string want = std::string(pw->pw_dir) + "/.config/orvane/orvane.ini";
    const std::string cwd = profile.Dir() + "/cwd";
    fs::create_directories(cwd);
    const fs::path before = fs::current_path();
    // Working in an empty folder makes a stray file visible if an unset, empty or relative HOME
    // were resolved against the current directory.
    fs::current_path(cwd);
    unsetenv("XDG_CONFIG_HOME");
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(ProfilePath(), want);
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(cwd));
}

TEST(ProfileFilesTest, WithNoHomeAtAllNothingIsWrittenAnywhere) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run as a user without a password entry";
    // Counts upwards until a user id has no password entry, so the child has no home folder to
    // fall back on.
    uid_t nobody = 54321;
    while (getpwuid(nobody))
        ++nobody;
    CTempProfile profile;
    const std::string cwd = profile.Dir() + "/cwd";
    fs::create_directories(cwd);
    // Anyone may write here, so the folder staying empty at the end is not merely the result of
    // missing permission.
    chmod(cwd.c_str(), 0777);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int nFailed = 0;
        // chdir() comes first, while the child is still root, so entering the folder does not
        // depend on the new user's rights to its parents.
        nFailed |= chdir(cwd.c_str()) != 0 || setuid(nobody) != 0;
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        // Each check has its own bit: 1 for the setup, 2 for a path that is not empty, 4 for a
        // write reported as done, 8 for a value not kept in memory. An exit status of 10 means the
        // second and the last failed.
        nFailed |= !ProfilePath().empty() << 1;
        nFailed |= (WriteProfileInt("Statistics", "Won", 5) != FALSE) << 2;
        nFailed |= (GetProfileInt("Statistics", "Won", 77) != 5u) << 3;
        _exit(nFailed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as bits";
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.3);
    EXPECT_TRUE(fs::is_empty(cwd));
}

namespace {

// A tally of two counts; an entry adds its value to the first.
const char* const kCountKeys[] = {"Won", "Lost"};
// An entry may have fewer values than the tally: kOne holds one number against two keys. The
// function leaves v[1] alone, so Lost is written but never raised.
const CProfileTally kCounts{"Statistics", kCountKeys,
                            [](std::span<UINT> v, std::span<const UINT> e) { v[0] += e[0]; }};
const UINT kOne[] = {1};

// Builds a journal entry by hand. The layout must match what AddProfileEntry writes, or the
// planted entries below would not be counted.
std::string Entry(UINT nAdd) {
    return "orvane journal 1\nStatistics\n1\n" + std::to_string(nAdd) + "\nend\n";
}

// Returns everything but the profile itself, so a leftover temporary or lock file is caught as
// well as a journal entry.
Names Journal(const std::string& dir) {
    Names names = List(dir);
    std::erase(names, "orvane.ini");
    return names;
}

} // namespace

TEST(ProfileFilesTest, EntriesWaitBesideTheProfileUntilAWriterHoldsTheLock) {
    CTempProfile profile;
    const std::string ini = ProfilePath(), dir = fs::path(ini).parent_path().string();
    Put(ini, kOld);
    UINT values[2] = {};
    {
        CLockHolder holder(dir);
        ASSERT_TRUE(holder.Held());
        const auto t0 = std::chrono::steady_clock::now();
        // The file says 3 throughout. The first entry makes 4, and the second must count the first
        // one's waiting file to reach 5. FALSE means the entry is not yet in the profile.
        for (UINT want : {4u, 5u}) {
            EXPECT_FALSE(AddProfileEntry(kCounts, kOne, values));
            EXPECT_EQ(values[0], want); // what the file holds once the journal is in
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                  1.5);
        const Names journal = Journal(dir);
        ASSERT_EQ(journal.size(), 2u);
        for (const std::string& name : journal) {
            EXPECT_TRUE(name.starts_with("orvane.ini.game-")) << name;
            // "orvane journal 1" and "Statistics" with their line ends are 17 + 11 = 28
            // characters.
            EXPECT_EQ(Slurp(dir + "/" + name).substr(0, 28), "orvane journal 1\nStatistics\n");
        }
        ReadProfileTally(kCounts, values);
        EXPECT_EQ(values[0], 5u);
        EXPECT_EQ(Slurp(ini), kOld);
    }

    // Another copy starting once the lock is free folds the journal in. (This
    // run's wait for the lock, given up on, takes it and drops it at once;
    // a fork before then would carry it into the child.)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const pid_t pid = fork();
    if (pid == 0) {
        // The child must see 3 + 2 = 5 and, by reading alone, write that to the file and remove
        // the two entries.
        UINT v[2] = {};
        ReadProfileTally(kCounts, v);
        _exit(v[0] == 5 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Slurp(ini), "[Statistics]\nWon=5\nLost=0\n");
    EXPECT_EQ(Journal(dir), Names{});

    // What writers and keepers killed half-way left, and an entry still being written.
    Put(dir + "/orvane.ini.game-Half0001", Entry(100).substr(0, 20));
    // No temporary file ending in "Gone01" exists, which marks the fold as finished. Counting this
    // entry again would add its 100 twice.
    Put(dir + "/orvane.ini.game-Done0001.in-Gone01", Entry(100)); // its fold reached the file
    Put(dir + "/orvane.ini.game-Back0001.in-Live01", Entry(1));   // its fold did not
    // Its ending matches the entry above, which marks that fold as unfinished: the entry is
    // counted again and this file is dropped, so 106 must never show.
    Put(dir + "/orvane.ini.tmp-Live01", "[Statistics]\nWon=106\n");
    Put(dir + "/orvane.ini.game-Busy0001", Entry(1));
    const int busy = open((dir + "/orvane.ini.game-Busy0001").c_str(), O_RDONLY);
    // The lock marks an entry whose writer is still busy, so it must be left in place for now.
    ASSERT_EQ(flock(busy, LOCK_EX), 0);
    EXPECT_TRUE(AddProfileEntry(kCounts, kOne, values));
    // 5 in the file, 1 from Back0001 and 1 from this call make 7.
    EXPECT_EQ(values[0], 7u);
    EXPECT_EQ(Slurp(ini), "[Statistics]\nWon=7\nLost=0\n");
    EXPECT_EQ(Journal(dir), Names{"orvane.ini.game-Busy0001"});
    // Closing the only descriptor frees the entry, so the next write, though for another key,
    // folds it in: 7 + 1 = 8.
    close(busy);
    EXPECT_TRUE(WriteProfileInt("Options", "Cardback", 55));
    EXPECT_EQ(Slurp(ini), "[Statistics]\nWon=8\nLost=0\n\n[Options]\nCardback=55\n");
    EXPECT_EQ(Journal(dir), Names{});
}
