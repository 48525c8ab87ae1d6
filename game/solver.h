// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Deciding a position with every card known: won with a line of moves, lost, or undecided.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace solver {

// A card is its image number less one: blocks of Hearts, Spades, Diamonds,
// Clubs, each Ace to King. Only equality of suits matters to the rules.
inline int RankOf(int card) {
    return card % 13 + 1;
}
inline int SuitOf(int card) {
    return card / 13;
}
std::string CardName(int card);

constexpr int kPiles = 7;
constexpr int kReserve = 7; // the source index of a move from the reserve
constexpr int kMaxPile = 52;

// The board as the rules see it. The face-down cards of a tableau pile are
// its first `down` cards; the reserve is face up or face down as a whole.
struct Position {
    std::array<std::array<uint8_t, kMaxPile>, kPiles> pile{};
    std::array<uint8_t, kPiles> len{};
    std::array<uint8_t, kPiles> down{};
    std::array<uint8_t, 3> reserve{};
    uint8_t nReserve = 0;
    bool reserveUp = false;
};
// Equal boards: the same cards in the same places with the same faces.
bool operator==(const Position& a, const Position& b);

// A press on card `index` of pile `from` (kReserve for the reserve) and a
// drop on tableau pile `to`. A drop back on its own pile (from == to) only
// lets the turning and the reserve rule catch up on a board that was laid
// out of step with them.
struct Move {
    uint8_t from = 0;
    uint8_t index = 0;
    uint8_t to = 0;
    bool operator==(const Move&) const = default;
};

// The deal of seed S: std::srand(S), then the cards drawn on std::rand row by
// row across the piles and then into the reserve, as the game deals. The
// shared generator is left alone, so threads may deal at once.
Position DealOfSeed(unsigned seed);

// Every press and drop on another pile that the game accepts (and, on a
// board out of step, one drop back), in no particular order.
std::vector<Move> LegalMoves(const Position& pos);
// The count the status line shows; the game is over at 0.
int AvailableMoves(const Position& pos);
bool IsWon(const Position& pos);
// The move and everything after it: exposed cards of piles 0 to 2 turn up,
// the reserve follows the Aces.
void Apply(Position& pos, const Move& move);

enum class Verdict { Win, Loss, Unknown };
struct Result {
    Verdict verdict = Verdict::Unknown;
    std::vector<Move> moves; // the winning line, for Win
    uint64_t nodes = 0;      // positions expanded
};
constexpr uint64_t kDefaultNodeLimit = 10'000'000;
Result Solve(const Position& pos, uint64_t nodeLimit = kDefaultNodeLimit);

// The tests' board notation: seven tableau lines and a reserve line such as
// "[5S] KH QH", face-down cards in brackets; lines end at a newline or '|'.
// False with a one-line reason when the text is not a board the game can
// show: an unknown or repeated card, a face-down card on a face-up one, a
// reserve of more than three cards or of mixed faces.
bool ParseBoard(std::string_view text, Position* pos, std::string* error);
std::string FormatBoard(const Position& pos);
// "3:4 QH -> 5" or "R:0 KS -> 2": source and index, the card, the target.
std::string FormatMove(const Position& before, const Move& move);
const char* VerdictName(Verdict v);

} // namespace solver
