// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The integer profile: reading damaged values, keeping the file's other lines, safe rewriting.
#include "platform/profile.h"
#include "tests/common/temp_profile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The framework builds a new fixture for each test, so every test starts with its own
// CTempProfile.
class ProfileTest : public ::testing::Test {
protected:
    CTempProfile m_profile;

    // The folder is worked out from ProfilePath() at each call, so it follows a later PointAt(). A
    // missing folder throws here and fails the test. The names are sorted because the iterator's
    // order is not fixed.
    std::vector<std::string> FilesInProfileFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(ProfilePath()).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

// No row's text contains 77, so getting 77 back can only mean that the default was used.
TEST_F(ProfileTest, ReadsPlainNumbersAndGivesTheDefaultOtherwise) {
    struct Case {
        const char* label;
        const char* text; // null: no file at all
        UINT want;
    };
    // A value is judged by its size, not its length: twelve digits with leading zeros still give
    // 12. 4294967295 is the largest 32-bit value; one more must be refused, not wrap round to 0.
    // Of duplicate keys the first one decides, even if it is damaged and a good one follows.
    const Case cases[] = {
        {"no file", nullptr, 77},
        {"no such key", "[Statistics]\nLost=3\n", 77},
        {"plain", "[Statistics]\nWon=12\n", 12},
        {"zero", "[Statistics]\nWon=0\n", 0},
        {"leading zeros", "[Statistics]\nWon=000000000012\n", 12},
        {"largest", "[Statistics]\nWon=4294967295\n", 4294967295u},
        {"blanks around", "[Statistics]\n  Won =  12 \t\n", 12},
        {"CRLF lines", "[Statistics]\r\nWon=12\r\n", 12},
        {"letters", "[Statistics]\nWon=abc\n", 77},
        {"negative", "[Statistics]\nWon=-5\n", 77},
        {"plus sign", "[Statistics]\nWon=+5\n", 77},
        {"too large", "[Statistics]\nWon=99999999999\n", 77},
        {"just above 32 bits", "[Statistics]\nWon=4294967296\n", 77},
        {"fraction", "[Statistics]\nWon=3.5\n", 77},
        {"trailing letters", "[Statistics]\nWon=12abc\n", 77},
        {"inner blank", "[Statistics]\nWon=1 2\n", 77},
        {"empty value", "[Statistics]\nWon=\n", 77},
        {"first of duplicate keys", "[Statistics]\nWon=4\nWon=9\n", 4},
        {"damaged first duplicate", "[Statistics]\nWon=x\nWon=9\n", 77},
        {"names in any case", "[sTaTiStIcS]\nwON=8\n", 8},
        {"key in another section", "[Options]\nWon=5\n[Statistics]\nLost=1\n", 77},
        {"commented out", "[Statistics]\n;Won=5\n#Won=6\n", 77},
        {"binary junk", "\x01\xff[Statistics\n=\n[\nWon\n", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        // Clears the previous row's file. The error code absorbs the case where there is none.
        fs::remove(ProfilePath(), ec);
        if (c.text)
            m_profile.Write(c.text);
        EXPECT_EQ(GetProfileInt("Statistics", "Won", 77), c.want);
    }
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
    // The lower-case section, the upper-case key and the second Won under [Other] check that names
    // match in any case but only within their own section.
    m_profile.Write("; kept by hand\n"
                    "[Options]\n"
                    "Cardback=60\n"
                    "Colour=blue\n"
                    "\n"
                    "[statistics]\n"
                    "WON=1\n"
                    "Note=x\n"
                    "\n"
                    "[Other]\n"
                    "Won=99\n");
    ASSERT_TRUE(WriteProfileInt("Statistics", "Won", 5));  // replaced in place
    ASSERT_TRUE(WriteProfileInt("Statistics", "Lost", 6)); // added to its section
    ASSERT_TRUE(WriteProfileInt("Extra", "Key", 7));       // a new section
    // The replaced key takes the spelling of the call, while the section header keeps its own.
    // Lost goes after the section's last entry and before the blank line, and the new section is
    // set off by a blank line.
    EXPECT_EQ(m_profile.Read(), "; kept by hand\n"
                                "[Options]\n"
                                "Cardback=60\n"
                                "Colour=blue\n"
                                "\n"
                                "[statistics]\n"
                                "Won=5\n"
                                "Note=x\n"
                                "Lost=6\n"
                                "\n"
                                "[Other]\n"
                                "Won=99\n"
                                "\n"
                                "[Extra]\n"
                                "Key=7\n");
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 5u);
    EXPECT_EQ(GetProfileInt("Other", "Won", 0), 99u);
    EXPECT_EQ(GetProfileInt("Options", "Cardback", 0), 60u);
}

TEST_F(ProfileTest, CreatesMissingFoldersAndReplacesTheFileWhole) {
    // None of these three folders exists, so the write must create the whole chain and the
    // profile's own folder below it.
    const std::string deep = m_profile.Dir() + "/not/yet/there";
    m_profile.PointAt(deep);
    ASSERT_FALSE(fs::exists(deep));
    ASSERT_TRUE(WriteProfileInt("Statistics", "Won", 1));
    EXPECT_EQ(ProfilePath(), deep + "/orvane/orvane.ini");
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 1u);

    // A second name for the old file still shows the old content: the file
    // was replaced by a new one, not rewritten where it lay.
    const std::string old = m_profile.Dir() + "/old.ini";
    // The hard link must be made before the further writes. It stays with the old file when the
    // path gets a new one; rewriting in place would make it show Won=20.
    fs::create_hard_link(ProfilePath(), old);
    for (int i = 2; i <= 20; ++i)
        ASSERT_TRUE(WriteProfileInt("Statistics", "Won", i));
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 20u);
    std::ifstream in(old);
    std::string first, second;
    std::getline(in, first);
    // The first line is the section header, so the value is on the second.
    std::getline(in, second);
    EXPECT_EQ(second, "Won=1");
    // Only the profile remains: no lock file, no temporary files.
    EXPECT_EQ(FilesInProfileFolder(), (std::vector<std::string>{"orvane.ini"}));
}

TEST_F(ProfileTest, WritesThroughALinkToItsTarget) {
    const std::string target = m_profile.Dir() + "/elsewhere.ini";
    std::ofstream(target) << "[Options]\nCardback=55\n";
    // The link is made by hand before any write, so its folder has to be created here.
    fs::create_directories(fs::path(ProfilePath()).parent_path());
    fs::create_symlink(target, ProfilePath());
    ASSERT_TRUE(WriteProfileInt("Options", "Cardback", 57));
    // Renaming a new file onto the link's own name would have replaced the link with a plain file.
    EXPECT_TRUE(fs::is_symlink(ProfilePath()));
    EXPECT_EQ(GetProfileInt("Options", "Cardback", 0), 57u);
}

TEST_F(ProfileTest, AFolderInPlaceOfTheFileFailsQuietly) {
    fs::create_directories(ProfilePath());
    EXPECT_EQ(WriteProfileInt("Statistics", "Won", 3), FALSE);
    // The value lives on for this run, so the statistics still carry over.
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 42), 3u);
    EXPECT_TRUE(fs::is_directory(ProfilePath()));
    // A temporary file placed inside the folder by mistake would show up here.
    EXPECT_TRUE(fs::is_empty(ProfilePath()));
}

TEST_F(ProfileTest, AnUnwritableFolderFailsQuietly) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const std::string dir = fs::path(ProfilePath()).parent_path();
    fs::create_directories(dir);
    // Without write permission on the folder no file can be created or renamed in it, so neither a
    // temporary file nor the profile can appear.
    chmod(dir.c_str(), 0500);
    EXPECT_EQ(WriteProfileInt("Statistics", "Won", 3), FALSE);
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 42), 3u);
    chmod(dir.c_str(), 0700);
    // Once the file can be written again, the file holds the value.
    EXPECT_EQ(WriteProfileInt("Statistics", "Won", 4), TRUE);
    // The newer 4 must win over the 3 that was kept in memory after the failed write.
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 42), 4u);
}

TEST_F(ProfileTest, ARelativeConfigFolderFallsBackToHome) {
    // A relative XDG_CONFIG_HOME is invalid and must be ignored, or the profile would depend on
    // the working directory.
    m_profile.PointAt("relative/path");
    EXPECT_EQ(ProfilePath(), m_profile.Dir() + "/home/.config/orvane/orvane.ini");
}

namespace {

// A tally of two counts; an entry adds its value to the first.
const char* const kCountKeys[] = {"Won", "Lost"};
// The function changes only v[0], yet both keys are written, so Lost appears in the file as 0 even
// when nothing has counted it.
const CProfileTally kCounts{"Statistics", kCountKeys,
                            [](std::span<UINT> v, std::span<const UINT> e) { v[0] += e[0]; }};
const UINT kOne[] = {1};

} // namespace

TEST_F(ProfileTest, AnEntryChangesWhatTheFileHoldsAtThatMoment) {
    struct Case {
        const char* label;
        const char* before; // null: no file at all
        const char* after;
    };
    const Case cases[] = {
        {"no file", nullptr, "[Statistics]\nWon=1\nLost=0\n"},
        {"values there", "[Statistics]\nWon=4\nLost=9\n", "[Statistics]\nWon=5\nLost=9\n"},
        {"damaged and absent values read as 0", "; kept\n[Statistics]\nWon=x\n",
         "; kept\n[Statistics]\nWon=1\nLost=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove(ProfilePath(), ec);
        if (c.before)
            m_profile.Write(c.before);
        // The array has no starting values, so the result must come from the file: "Won=4" gives
        // 5, while a missing or unreadable value counts as 0 and gives 1.
        UINT values[2];
        ASSERT_TRUE(AddProfileEntry(kCounts, kOne, values));
        EXPECT_EQ(m_profile.Read(), c.after);
        EXPECT_EQ(values[0], GetProfileInt("Statistics", "Won", 77));
    }

    // Processes adding at once: every entry counts.
    m_profile.Write("[Statistics]\nWon=0\n");
    // 4 processes with 50 entries each must give exactly 200. If reading, adding and writing were
    // not one locked step, two processes could both read 10 and both write 11, losing an entry.
    constexpr int kProcesses = 4, kEach = 50;
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            UINT values[2];
            for (int k = 0; k < kEach; ++k)
                ok = AddProfileEntry(kCounts, kOne, values) && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Every child must have ended before the total is read.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), UINT(kProcesses * kEach));
    EXPECT_EQ(FilesInProfileFolder(), std::vector<std::string>{"orvane.ini"});
}

TEST_F(ProfileTest, EntriesForAFileThatCannotBeWrittenWaitInMemory) {
    m_profile.Write("[Statistics]\nWon=5\n");
    // Replacing a file by renaming needs write permission only on its folder, so the profile code
    // itself has to respect the file's read-only mode.
    chmod(ProfilePath().c_str(), 0444);
    // The file stays at 5, so the entries add up in memory to 6 and then 7. Reading the tally in
    // between must not count an entry twice.
    for (UINT want : {6u, 7u}) {
        UINT values[2];
        EXPECT_FALSE(AddProfileEntry(kCounts, kOne, values));
        EXPECT_EQ(values[0], want);
        ReadProfileTally(kCounts, values);
        EXPECT_EQ(values[0], want);
    }
    // Nothing beside a file the player made read-only.
    EXPECT_EQ(m_profile.Read(), "[Statistics]\nWon=5\n");
    EXPECT_EQ(FilesInProfileFolder(), std::vector<std::string>{"orvane.ini"});
    chmod(ProfilePath().c_str(), 0644);
    // The next write that succeeds stores what was counted.
    ASSERT_TRUE(WriteProfileInt("Options", "Cardback", 60));
    EXPECT_EQ(m_profile.Read(), "[Statistics]\nWon=7\nLost=0\n\n[Options]\nCardback=60\n");
}
