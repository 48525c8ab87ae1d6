// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared test fixtures: a private profile, a card set, a seeded game, a recording view.
#pragma once

#include "board_notation.h"
#include "tests/common/temp_profile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Whole suits in notation, King first, for complete-suit boards.
inline constexpr const char* kHearts = "KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH";
inline constexpr const char* kSpades = "KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS";
inline constexpr const char* kDiamonds = "KD QD JD 10D 9D 8D 7D 6D 5D 4D 3D 2D AD";
inline constexpr const char* kClubs = "KC QC JC 10C 9C 8C 7C 6C 5C 4C 3C 2C AC";

// Records every invalidation instead of repainting a window.
class CRecordingView : public CBoardView {
public:
    struct Call {
        RECT rc;
        BOOL bErase;
    };
    void InvalidateBoardRect(const RECT* pRect, BOOL bErase) override {
        m_calls.push_back({*pRect, bErase});
    }
    std::vector<Call> m_calls;
};

// The profile first, so that nothing built after it sees the real one.
class DeckTest : public ::testing::Test {
protected:
    CTempProfile m_profile;
};

class GameTest : public DeckTest {
protected:
    // Deals a fresh game (the previous one is settled and destroyed first).
    CGame& NewGame(unsigned seed = 1) {
        m_pGame.reset();
        std::srand(seed);
        m_pGame = std::make_unique<CGame>(&m_deck);
        return *m_pGame;
    }
    // A fresh game whose board is replaced by the one given, laid out.
    CGame& NewBoard(const BoardLines& board) {
        NewGame();
        LayBoard(*m_pGame, board);
        LayOut(*m_pGame);
        return *m_pGame;
    }
    CCard* Card(std::string_view name) { return CardOf(m_deck, name); }

    CDeck m_deck;
    std::unique_ptr<CGame> m_pGame;
};
