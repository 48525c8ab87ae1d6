// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime folder and the UTF-8 character type Qt wants, made quietly where the environment
// lacks them.
#include "platform/qtenv.h"

#include "platform/runtimedir.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

void PreferUtf8Locale() {
    setlocale(LC_ALL, "");
    const std::string codeset = nl_langinfo(CODESET);
    std::string name = setlocale(LC_CTYPE, nullptr) ? setlocale(LC_CTYPE, nullptr) : "C";
    setlocale(LC_ALL, "C");
    if (codeset == "UTF-8")
        return;
    name = name.substr(0, name.find_first_of(".@"));
    for (const std::string& candidate : {name + ".UTF-8", std::string("C.UTF-8")}) {
        if (!setlocale(LC_CTYPE, candidate.c_str()))
            continue;
        setlocale(LC_CTYPE, "C");
        const char* all = std::getenv("LC_ALL");
        setenv(all && *all ? "LC_ALL" : "LC_CTYPE", candidate.c_str(), 1);
        return;
    }
}

void PrepareQtEnvironment() {
    EnsureRuntimeDir();
    PreferUtf8Locale();
}
