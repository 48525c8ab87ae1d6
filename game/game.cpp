// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board of one game: construction, the deal, and the pile under a point.
#include "game.h"

CGame::CGame(CDeck* pDeck) : m_pDeck(pDeck), m_ptLast(0, 0) {
    m_nWon = 0;
    m_nLost = 0;
    m_fAverage = 0.0f;
    LoadStatistics();
    Deal();
}

CGame::~CGame() {
    // An unfinished game is abandoned: it counts as lost.
    StoreStatistics(!IsWon() && AvailableMoves() != 0 ? EEnd::kLost : EEnd::kNone);
    m_pDeck = nullptr;
}

void CGame::Deal() {
    m_pDeck->Reset();
    for (int row = 0; row < 7; ++row) {
        for (int pile = 0; pile < 7; ++pile) {
            CCard* c = m_pDeck->DrawRandom();
            if (row >= 4 || pile >= 3)
                c->m_bFaceUp = TRUE;
            m_tableau[pile].AddTail(c);
        }
    }
    for (int i = 0; i < 3; ++i) {
        CCard* c = m_pDeck->DrawRandom();
        m_reserve.AddTail(c);
        if (AnyPileEndsWithAce())
            c->m_bFaceUp = TRUE;
    }
}

BOOL CGame::AnyPileEndsWithAce() const {
    BOOL bAny = FALSE;
    for (const CTableauPile& p : m_tableau)
        if (p.EndsWithAce())
            bAny = TRUE;
    return bAny;
}

CTableauPile* CGame::PileAtPoint(const CPoint& pt) {
    for (int i = 0; i < 7; ++i)
        if (TableauLeft(i) <= pt.x && pt.x <= TableauLeft(i) + CARD_WIDTH)
            return &m_tableau[i];
    return nullptr;
}
