// Shared test fixtures: a private profile, a card set, a seeded game, a recording view.
#pragma once

#include "../platform/temp_profile.h"
#include "board_notation.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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
