// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One game: the seven tableau piles, the reserve, statistics and drag state.
#pragma once

#include "deck.h"
#include "pile.h"
#include "statusline.h"

#include <array>

class CFrameWnd;
class COrvaneView;

class CGame : public CObject {
public:
    explicit CGame(CDeck* pDeck);
    ~CGame() override;
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // The deal and the board.
    void Deal();
    BOOL AnyPileEndsWithAce() const;
    CTableauPile* PileAtPoint(const CPoint& pt);

    // Moves.
    CPile* CollectSelected(CPile* pScratch) const;
    CPile* SourcePileOf(CPile* pScratch);
    BOOL CanDropAt(const CPoint& pt);
    void MoveSelection(CPile* pSource, CPile* pTarget, CPile* pSelection, CBoardView* pView);
    void TurnExposedCards(CBoardView* pView);
    void UpdateReserveFace(CBoardView* pView);
    void CheckGameEnd();
    // The pick-up and the drop in their calling order, without any window
    // work; the board's drag operations wrap them.
    BOOL PickUpAt(const CPoint& pt, CBoardView* pView);
    BOOL DropAt(const CPoint& pt, CBoardView* pView);
    // The held run goes back to its pile, as after a drop on no pile.
    void PutBack(CBoardView* pView);

    // Progress and statistics.
    BOOL IsWon() const;
    BOOL IsOver() const;
    int PercentComplete() const;
    WORD AvailableMoves() const;
    void UpdateAverage();
    // The running mean after a game at nPercent, with the counts that
    // include it; the one formula for this game and for games folded in.
    static float RunningAverage(float fAverage, WORD nWon, WORD nLost, WORD nPercent);
    void LoadStatistics();
    // Writes the record as it stands in memory.
    void SaveStatistics();
    // How a game's end changes the record: a game won, a game lost, or
    // nothing to count (the record is written all the same).
    enum class EEnd { kNone, kWon, kLost };
    // Adds the end to the record the profile holds at this moment, under the
    // profile's lock, and takes the result as this game's record. With one
    // copy of the program running that is this game's own record; after a
    // reset it is too, as it was before the reset is written.
    void StoreStatistics(EEnd end);
    void ResetStatistics();
    void ShowStatistics(); // the statistics dialog, in app/

    // Lays every card out where the board shows it, draws those that meet the
    // clip (none when it is empty) and sends the status line; returns the
    // bottom of the tallest tableau pile.
    int DrawBoard(CDC* pDC, CStatusLine* pStatus, const RECT* pClip);

    // Painting and dragging, in board/. Paint is DrawBoard with the frame's
    // status pane.
    int Paint(CDC* pDC, CFrameWnd* pFrame, const RECT* pClip);
    BOOL BeginDrag(CPoint& pt, COrvaneView* pView);
    void DragTo(CPoint& pt, COrvaneView* pView);
    BOOL EndDrag(CPoint& pt, COrvaneView* pView);

    CDeck* m_pDeck = nullptr;
    CTableauPile m_tableau[7];
    CPile m_reserve;
    WORD m_nWon = 0;
    WORD m_nLost = 0;
    float m_fAverage = 0.0f;
    // The record as this game last read it from the profile or wrote it
    // there: Won, Lost and Average in hundredths, as the file holds them.
    std::array<UINT, 3> m_stored{};
    // Reset Statistics since then: the reset stands against the file.
    bool m_bReset = false;
    CPoint m_ptLast;
    CPoint m_ptGrab;
};

// Board geometry shared by the rules and the painting.
constexpr int TABLEAU_LEFT = 5;
constexpr int TABLEAU_TOP = 5;
constexpr int TABLEAU_PITCH = 76;
constexpr int RESERVE_LEFT = 542;
constexpr int RESERVE_TOP = 50;
inline int TableauLeft(int i) {
    return TABLEAU_LEFT + TABLEAU_PITCH * i;
}
