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
    m_fAverage = RunningAverage(m_fAverage, m_nWon, m_nLost, WORD(PercentComplete()));
}

float CGame::RunningAverage(float fAverage, WORD nWon, WORD nLost, WORD nPercent) {
    const int32_t n = int32_t(nWon) + int32_t(nLost);
    // Both counts can wrap to 0 together; the game just counted then stands alone.
    if (n == 0)
        return float(nPercent);
    return float(double(fAverage) + (double(nPercent) - double(fAverage)) / n);
}

// Written at once, so a crash after a counted game cannot lose it.
void CGame::CheckGameEnd() {
    if (IsWon())
        StoreStatistics(EEnd::kWon);
    else if (AvailableMoves() == 0)
        StoreStatistics(EEnd::kLost);
}

namespace {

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

// What an entry of the record says: the whole record set (a reset, and what
// was counted after it in the same game), or a game's end: won, lost or
// nothing counted, at a percentage, with the record as the game last read
// or wrote it and the game's own record after the end. While the file still
// holds the first, the second is taken, as it stands in the game's memory;
// else the end is added to what the file holds. Another copy of the program
// may fold one, so the form is fixed.
enum EEntry : UINT { kSetTo = 1, kWonAt = 2, kLostAt = 3, kNothingAt = 4 };
constexpr size_t kEndSize = 8;

void Fold(std::span<UINT> values, std::span<const UINT> entry) {
    if (entry.size() == 4 && entry[0] == kSetTo) {
        std::copy(entry.begin() + 1, entry.end(), values.begin());
        return;
    }
    if (entry.size() != kEndSize || entry[0] < kWonAt || entry[0] > kNothingAt)
        return; // not of ours
    if (std::equal(values.begin(), values.end(), entry.begin() + 2)) {
        std::copy(entry.begin() + 5, entry.end(), values.begin());
        return;
    }
    WORD nWon = WORD(values[0]), nLost = WORD(values[1]);
    float fAverage = FromHundredths(values[2]);
    if (entry[0] != kNothingAt) {
        ++(entry[0] == kWonAt ? nWon : nLost);
        fAverage =
            CGame::RunningAverage(fAverage, nWon, nLost, WORD(std::min<UINT>(entry[1], 100)));
    }
    values[0] = nWon;
    values[1] = nLost;
    values[2] = Hundredths(fAverage);
}

constexpr CProfileTally kRecord{"Statistics", kKeys, Fold};

} // namespace

void CGame::LoadStatistics() {
    ReadProfileTally(kRecord, m_stored);
    m_nWon = WORD(m_stored[0]);
    m_nLost = WORD(m_stored[1]);
    m_fAverage = FromHundredths(m_stored[2]);
    m_bReset = false;
}

void CGame::SaveStatistics() {
    // The record reaches the file in one replacement: a kill leaves the old
    // record or the new one, never a mix of the two.
    const UINT entry[] = {kSetTo, m_nWon, m_nLost, Hundredths(m_fAverage)};
    AddProfileEntry(kRecord, entry, m_stored);
    m_bReset = false;
}

void CGame::StoreStatistics(EEnd end) {
    // This game's end is an entry of the record, added under the profile's
    // lock to what the file holds then (or kept beside it until a later
    // write can), so a game that another copy of the program ends at the same
    // moment is never lost. A reset here is kept whatever the file holds:
    // the last one written wins.
    const WORD nPercent = WORD(PercentComplete());
    if (end != EEnd::kNone) {
        ++(end == EEnd::kWon ? m_nWon : m_nLost);
        UpdateAverage();
    }
    const std::array<UINT, 3> mine = {m_nWon, m_nLost, Hundredths(m_fAverage)};
    std::array<UINT, kEndSize> entry = {kSetTo, mine[0], mine[1], mine[2]};
    size_t nEntry = 4;
    if (!m_bReset) {
        const UINT kind = end == EEnd::kWon ? kWonAt : end == EEnd::kLost ? kLostAt : kNothingAt;
        entry = {kind, nPercent, m_stored[0], m_stored[1], m_stored[2], mine[0], mine[1], mine[2]};
        nEntry = kEndSize;
    }
    std::array<UINT, 3> record{};
    // A game that counted nothing leaves nothing that must be kept.
    AddProfileEntry(kRecord, std::span(entry).first(nEntry), record,
                    m_bReset || end != EEnd::kNone);
    // The game's own average keeps its precision while the file agrees with it.
    if (record != mine) {
        m_nWon = WORD(record[0]);
        m_nLost = WORD(record[1]);
        m_fAverage = FromHundredths(record[2]);
    }
    m_stored = record;
    m_bReset = false;
}

void CGame::ResetStatistics() {
    m_nWon = 0;
    m_fAverage = 0.0f;
    m_nLost = 0;
    m_bReset = true;
}
