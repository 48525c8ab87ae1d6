// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime folder made where the session gives none: private to the user or not used.
#include "platform/runtimedir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks which folder EnsureRuntimeDir returns and what it leaves in XDG_RUNTIME_DIR. The
// environment belongs to the whole process, so SetUp saves the two variables it changes, points
// TMPDIR at a new folder and clears XDG_RUNTIME_DIR, and TearDown puts both back. The folder
// expected as a replacement therefore lies inside the test's own temporary folder, where tests can
// prepare or inspect it.
std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// No value removes the variable, while an empty string sets it to empty, so the old state comes
// back exactly.
void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

class RuntimeDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can fail, since TearDown runs even when an assertion stops SetUp.
        m_oldRuntime = GetEnv("XDG_RUNTIME_DIR");
        m_oldTmp = GetEnv("TMPDIR");
        // Asked for before TMPDIR is changed, so the new folder lies in the real temporary folder.
        std::string tmpl = fs::temp_directory_path().string() + "/orvane-rt-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_tmp = tmpl;
        setenv("TMPDIR", m_tmp.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        const passwd* pw = getpwuid(geteuid());
        // A user without a password entry is named by number.
        m_fallback = m_tmp + "/runtime-" + (pw ? pw->pw_name : std::to_string(geteuid()));
    }
    void TearDown() override {
        SetEnv("XDG_RUNTIME_DIR", m_oldRuntime);
        SetEnv("TMPDIR", m_oldTmp);
        std::error_code ec;
        fs::remove_all(m_tmp, ec);
    }

    std::optional<std::string> m_oldRuntime, m_oldTmp;
    std::string m_tmp, m_fallback;
};

// Uses lstat, so a link is judged itself and not its target. A missing path gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST_F(RuntimeDirTest, ASessionsOwnFolderIsKept) {
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(EnsureRuntimeDir(), "/run/user/4242");
    EXPECT_EQ(GetEnv("XDG_RUNTIME_DIR"), "/run/user/4242");
    EXPECT_FALSE(fs::exists(m_fallback));
}

TEST_F(RuntimeDirTest, WithoutOneAPrivateFolderIsMadeAndUsed) {
    // The second round finds the folder made by the first and must accept it.
    for (const char* label : {"unset", "empty"}) {
        SCOPED_TRACE(label);
        if (std::string(label) == "empty")
            setenv("XDG_RUNTIME_DIR", "", 1);
        EXPECT_EQ(EnsureRuntimeDir(), m_fallback);
        EXPECT_EQ(GetEnv("XDG_RUNTIME_DIR"), m_fallback);
        EXPECT_EQ(ModeOf(m_fallback), 0700u);
        // Made once, then found again.
        unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST_F(RuntimeDirTest, AFolderOthersCouldReachIsNotUsed) {
    struct Case {
        const char* label;
        void (*make)(const std::string& path, const std::string& tmp);
    };
    const Case cases[] = {
        {"readable by others",
         [](const std::string& p, const std::string&) {
             fs::create_directory(p);
             // Set apart from the creation because the umask could take bits away there.
             chmod(p.c_str(), 0755);
         }},
        {"a link to a private folder",
         [](const std::string& p, const std::string& tmp) {
             fs::create_directory(tmp + "/elsewhere");
             // The target is private, so the link is the only reason left to refuse it.
             chmod((tmp + "/elsewhere").c_str(), 0700);
             fs::create_directory_symlink(tmp + "/elsewhere", p);
         }},
        {"a plain file",
         [](const std::string& p, const std::string&) { fclose(fopen(p.c_str(), "w")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        // Clears what the case before made; a link is removed without its target.
        fs::remove_all(m_fallback, ec);
        c.make(m_fallback, m_tmp);
        EXPECT_EQ(EnsureRuntimeDir(), "");
        // After a refusal the variable must stay unset, not name the refused folder.
        EXPECT_EQ(GetEnv("XDG_RUNTIME_DIR"), std::nullopt);
    }
}
