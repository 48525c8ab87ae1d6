// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One game's end and nothing more: the record read, an unfinished game abandoned, the record
// written.
#include "game/deck.h"
#include "game/game.h"

#include <cstdlib>

// The card set's own writing at exit (the back) follows, as in the game.
int main() {
    CDeck deck;
    std::srand(1); // the same deal every run, with moves left
    delete new CGame(&deck);
    return 0;
}
