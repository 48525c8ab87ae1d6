// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Boards for tests as text: a line per pile such as "[5S] KH QH", face-down cards in brackets.
#pragma once

#include "game/game.h"

#include <array>
#include <ostream>
#include <string>
#include <string_view>

// Card names: rank A, 2-10, J, Q, K, then suit H, S, D or C ("10S", "QH").
// Image number of a name, 0 when it is not one.
WORD ImageOf(std::string_view name);
// The card set's card of that name.
CCard* CardOf(CDeck& deck, std::string_view name);
// The notation of one card or of a whole pile, first card first.
std::string NameOf(const CCard* card);
std::string Describe(const CPile& pile);

// Appends the named cards to the pile: face up, or face down in brackets,
// never selected. Does not check where else the cards lie.
void FillPile(CDeck& deck, CPile& pile, std::string_view line);

struct BoardLines {
    std::array<std::string, 7> tableau;
    std::string reserve;
    bool operator==(const BoardLines&) const = default;
};
void PrintTo(const BoardLines& board, std::ostream* os);

// Empties every pile the deal filled and lays the named cards into the game's
// piles. Cards not named lie in no pile, face down and unselected. A card
// named twice is a test failure.
void LayBoard(CGame& game, const BoardLines& board);
BoardLines DescribeBoard(const CGame& game);

// Records every card's position where the board's drawing pass puts it,
// drawing nothing: tableau pile i at (5 + 76 i, 5), the reserve at (542, 50),
// a held run at the last pointer position.
void LayOut(CGame& game);
// A point on the visible strip of a laid-out card (its top 20 pixels).
CPoint PointOn(const CCard* card);
// A drop point over tableau pile i.
CPoint OverPile(int i);
