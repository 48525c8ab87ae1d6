// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A private profile folder for one test: XDG_CONFIG_HOME and HOME point into it.
#pragma once

#include "platform/profile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

class CTempProfile {
public:
    CTempProfile() {
        // Memory-backed when the machine has one: the profile is rewritten
        // with fsync at every game end, and the play tests end thousands.
        std::string base = "/tmp";
        if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/')
            base = t;
        else if (access("/dev/shm", W_OK | X_OK) == 0)
            base = "/dev/shm";
        std::string tmpl = base + "/orvane-test-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            ADD_FAILURE() << "mkdtemp failed under " << base;
            std::abort();
        }
        m_dir = tmpl;
        Save("XDG_CONFIG_HOME", m_oldXdg);
        Save("HOME", m_oldHome);
        PointAt(m_dir);
        setenv("HOME", (m_dir + "/home").c_str(), 1);
    }
    ~CTempProfile() {
        Restore("XDG_CONFIG_HOME", m_oldXdg);
        Restore("HOME", m_oldHome);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CTempProfile(const CTempProfile&) = delete;
    CTempProfile& operator=(const CTempProfile&) = delete;

    const std::string& Dir() const { return m_dir; }
    // Moves the profile under another config folder (inside the temporary one).
    void PointAt(const std::string& configDir) const {
        setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    }

    // Replaces the profile file with this text, creating its folder.
    void Write(const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(ProfilePath()).parent_path());
        std::ofstream(ProfilePath(), std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static void Save(const char* name, std::optional<std::string>& old) {
        if (const char* v = std::getenv(name))
            old = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& old) {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string m_dir;
    std::optional<std::string> m_oldXdg, m_oldHome;
};
