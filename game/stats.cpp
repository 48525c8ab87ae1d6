// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Progress measures, the end of a game, and the statistics in the profile.
#include "game.h"

#include "platform/profile.h"

#include <cmath>
#include <cstdint>

BOOL CGame::IsWon() const {
    WORD n = 0;
    for (const CTableauPile& p : m_tableau)
        if (p.IsCompleteSuit())
            ++n;
    return n == 4;
}

BOOL CGame::IsOver() const {
    return IsWon() || AvailableMoves() == 0;
}

int CGame::PercentComplete() const {
    WORD s = 0;
    for (const CTableauPile& p : m_tableau)
        s = WORD(s + p.InSequenceCount());
    return int32_t(s) * 100 / 52;
}

WORD CGame::AvailableMoves() const {
    WORD n = 0;
    for (int i = 0; i < 7; ++i) {
        const CTableauPile& t = m_tableau[i];
        if (!t.IsEmpty() && t.EndsWithAce() && !m_reserve.IsEmpty()) {
            n = WORD(n + m_reserve.GetCount());
        } else if (t.IsEmpty()) {
            for (int j = 0; j < 7; ++j)
                if (j != i)
                    n = WORD(n + m_tableau[j].CountMatching(13, ANY_SUIT));
            n = WORD(n + m_reserve.CountMatching(13, ANY_SUIT));
        } else {
            const CCard* pLast = t.LastCard();
            const WORD nWanted = WORD(pLast->m_nRank - 1);
            for (int j = 0; j < 7; ++j)
                if (j != i && m_tableau[j].CountMatching(nWanted, pLast->m_nSuit) != 0)
                    ++n;
            if (m_reserve.CountMatching(nWanted, pLast->m_nSuit) != 0)
                ++n;
        }
    }
    return n;
}

void CGame::UpdateAverage() {
    const WORD p = WORD(PercentComplete());
    const int32_t n = int32_t(m_nWon) + int32_t(m_nLost);
    // Both counts can wrap to 0 together; the game just counted then stands alone.
    if (n == 0) {
        m_fAverage = float(p);
        return;
    }
    m_fAverage = float(double(m_fAverage) + (double(p) - double(m_fAverage)) / n);
}

void CGame::CheckGameEnd() {
    if (IsWon()) {
        ++m_nWon;
        UpdateAverage();
    } else if (AvailableMoves() == 0) {
        ++m_nLost;
        UpdateAverage();
    } else {
        return;
    }
    // Written at once, so a crash after a counted game cannot lose it.
    SaveStatistics();
}

void CGame::LoadStatistics() {
    m_nWon = WORD(GetProfileInt("Statistics", "Won", 0));
    m_nLost = WORD(GetProfileInt("Statistics", "Lost", 0));
    const UINT nAverage = GetProfileInt("Statistics", "Average", 0);
    m_fAverage = float(double(nAverage) * double(0.01f));
}

void CGame::SaveStatistics() {
    // The record reaches the file in one replacement: a kill leaves the old
    // record or the new one, never a mix of the two.
    CProfileBatch batch;
    WriteProfileInt("Statistics", "Won", m_nWon);
    WriteProfileInt("Statistics", "Lost", m_nLost);
    // A hand-edited average can exceed what an int holds; keep it in range.
    double dHundredths = std::trunc(double(m_fAverage) * 100.0);
    if (!(dHundredths >= 0.0))
        dHundredths = 0.0;
    if (dHundredths > double(INT32_MAX))
        dHundredths = double(INT32_MAX);
    WriteProfileInt("Statistics", "Average", int(dHundredths));
    batch.Commit();
}

void CGame::ResetStatistics() {
    m_nWon = 0;
    m_fAverage = 0.0f;
    m_nLost = 0;
}
