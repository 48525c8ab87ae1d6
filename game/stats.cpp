// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Progress measures, the end of a game, and the statistics in the profile.
#include "game.h"

#include "platform/profile.h"

#include <algorithm>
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

// Written at once, so a crash after a counted game cannot lose it.
void CGame::CheckGameEnd() {
    if (IsWon())
        StoreStatistics(EEnd::kWon);
    else if (AvailableMoves() == 0)
        StoreStatistics(EEnd::kLost);
}

namespace {

constexpr const char* kSection = "Statistics";
// In the order of m_stored.
constexpr const char* kKeys[] = {"Won", "Lost", "Average"};

float FromHundredths(UINT nAverage) {
    return float(double(nAverage) * double(0.01f));
}

UINT Hundredths(float fAverage) {
    // A hand-edited average can exceed what an int holds; keep it in range.
    double dHundredths = std::trunc(double(fAverage) * 100.0);
    if (!(dHundredths >= 0.0))
        dHundredths = 0.0;
    if (dHundredths > double(INT32_MAX))
        dHundredths = double(INT32_MAX);
    return UINT(dHundredths);
}

} // namespace

void CGame::LoadStatistics() {
    for (size_t i = 0; i < m_stored.size(); ++i)
        m_stored[i] = GetProfileInt(kSection, kKeys[i], 0);
    m_nWon = WORD(m_stored[0]);
    m_nLost = WORD(m_stored[1]);
    m_fAverage = FromHundredths(m_stored[2]);
    m_bReset = false;
}

void CGame::SaveStatistics() {
    // The record reaches the file in one replacement: a kill leaves the old
    // record or the new one, never a mix of the two.
    m_stored = {m_nWon, m_nLost, Hundredths(m_fAverage)};
    UpdateProfileInts(kSection, kKeys, [&](std::span<UINT> file) {
        std::copy(m_stored.begin(), m_stored.end(), file.begin());
    });
    m_bReset = false;
}

void CGame::StoreStatistics(EEnd end) {
    // Read, counted and written under the profile's lock, so a game that
    // another copy of the program ends at the same moment is never lost.
    UpdateProfileInts(kSection, kKeys, [&](std::span<UINT> file) {
        // The file is the base once another copy has written it since this
        // game last read or wrote it; a reset here is kept whatever the file
        // holds (the last one written wins).
        if (!m_bReset && !std::equal(file.begin(), file.end(), m_stored.begin())) {
            m_nWon = WORD(file[0]);
            m_nLost = WORD(file[1]);
            m_fAverage = FromHundredths(file[2]);
        }
        if (end != EEnd::kNone) {
            ++(end == EEnd::kWon ? m_nWon : m_nLost);
            UpdateAverage();
        }
        m_stored = {m_nWon, m_nLost, Hundredths(m_fAverage)};
        std::copy(m_stored.begin(), m_stored.end(), file.begin());
    });
    m_bReset = false;
}

void CGame::ResetStatistics() {
    m_nWon = 0;
    m_fAverage = 0.0f;
    m_nLost = 0;
    m_bReset = true;
}
