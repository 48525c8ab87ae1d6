// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The switch to a UTF-8 character type: made where the environment names none, in the right
// variable.
#include "platform/qtenv.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

struct LocaleCase {
    const char* what;
    // The environment before: LANG, LC_CTYPE, LC_ALL (null for unset).
    const char* lang;
    const char* ctype;
    const char* all;
    // The two variables after.
    std::optional<std::string> ctypeAfter;
    std::optional<std::string> allAfter;
};

TEST(Utf8Locale, SwitchesOnlyWhereNoUtf8CharacterTypeIsNamed) {
    const char* names[] = {"LANG", "LC_CTYPE", "LC_ALL"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = GetEnv(names[i]);
    const LocaleCase cases[] = {
        {"nothing named, as on a fresh system", nullptr, nullptr, nullptr, "C.UTF-8", std::nullopt},
        {"LC_ALL=C, which outranks LC_CTYPE", nullptr, nullptr, "C", std::nullopt, "C.UTF-8"},
        {"LANG=C", "C", nullptr, nullptr, "C.UTF-8", std::nullopt},
        {"a locale this system does not have", "xx_YY.ISO-8859-1", nullptr, nullptr, "C.UTF-8",
         std::nullopt},
        {"a UTF-8 character type already", nullptr, "C.UTF-8", nullptr, "C.UTF-8", std::nullopt},
        {"a UTF-8 LC_ALL already", "C", nullptr, "C.UTF-8", std::nullopt, "C.UTF-8"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const char* before[] = {c.lang, c.ctype, c.all};
        for (int i = 0; i < 3; ++i) {
            if (before[i])
                setenv(names[i], before[i], 1);
            else
                unsetenv(names[i]);
        }
        PreferUtf8Locale();
        EXPECT_EQ(GetEnv("LC_CTYPE"), c.ctypeAfter);
        EXPECT_EQ(GetEnv("LC_ALL"), c.allAfter);
        EXPECT_EQ(GetEnv("LANG"), c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        // The process itself stays in the "C" locale until Qt sets its own.
        EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

} // namespace
