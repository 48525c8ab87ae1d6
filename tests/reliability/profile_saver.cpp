// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a changing set of profile values over and over, as many game ends in a row would.
#include "platform/profile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Usage: profile_saver COUNT [SECTION]. It goes on from the last save it
// finds, as a game reads its statistics before it counts; save n writes, in
// order, Cardback<SECTION> = 54 + n % 12, Won = n, Lost = n and Average = n,
// so a file caught between two saves still tells which saves it came from.
int main(int argc, char** argv) {
    const long nCount = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const std::string section = argc > 2 ? argv[2] : "Statistics";
    const std::string back = "Cardback" + section;
    const long nFirst = long(GetProfileInt(section.c_str(), "Average", 0)) + 1;
    for (long i = nFirst; i < nFirst + nCount; ++i) {
        const int n = int(i);
        if (!WriteProfileInt("Options", back.c_str(), 54 + n % 12) ||
            !WriteProfileInt(section.c_str(), "Won", n) ||
            !WriteProfileInt(section.c_str(), "Lost", n) ||
            !WriteProfileInt(section.c_str(), "Average", n))
            return 1;
    }
    std::printf("%ld saves\n", nCount);
    return 0;
}
