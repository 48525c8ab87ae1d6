// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Moves: gathering the selection, drop legality, moving, and what follows.
#include "game.h"

// Carries a drag from press to release. A press sets the selected flag on cards while they stay in
// their pile. The release gathers the flagged cards into a scratch pile, looks up the pile they
// came from, and either moves them or clears their flags. Between the two, the flags and the grab
// offset are the only record of the drag. An accepted drop then turns exposed cards, updates the
// reserve's face and checks for the game's end, in that order.
CPile* CGame::CollectSelected(CPile* pScratch) const {
    if (!pScratch->IsEmpty())
        return pScratch;
    for (const CTableauPile& p : m_tableau) {
        p.CollectSelected(pScratch);
        if (!pScratch->IsEmpty())
            return pScratch;
    }
    m_reserve.CollectSelected(pScratch);
    return pScratch;
}

// Finds the origin by looking for the first gathered card; an empty scratch pile gives null, which
// callers take as nothing held.
CPile* CGame::SourcePileOf(CPile* pScratch) {
    if (pScratch->IsEmpty())
        return nullptr;
    CPile* pSource = nullptr;
    for (CTableauPile& p : m_tableau)
        if (!pSource && p.ContainsFirstOf(pScratch))
            pSource = &p;
    if (pSource)
        return pSource;
    return m_reserve.ContainsFirstOf(pScratch) ? &m_reserve : nullptr;
}

BOOL CGame::CanDropAt(const CPoint& pt) {
    CPile scratch;
    CollectSelected(&scratch);
    // Accepts lets a reserve card of any rank or suit onto an Ace, so the origin has to be known
    // before asking.
    const BOOL bFromReserve = SourcePileOf(&scratch) == &m_reserve;
    CTableauPile* pTarget = PileAtPoint(pt);
    if (!pTarget)
        return FALSE;
    return pTarget->Accepts(scratch.FirstCard(), bFromReserve);
}

void CGame::MoveSelection(CPile* pSource, CPile* pTarget, CPile* pSelection, CBoardView* pView) {
    // Invalidate while the source still lists the moving cards; after the removal this call would
    // no longer reach them.
    pSource->InvalidateCards(pView, FALSE);
    pSource->RemoveCards(pSelection);
    pTarget->AddTail(pSelection);
    // The flags travel with the cards, so they are cleared on the target; left set, the next
    // CollectSelected would gather these cards again.
    pTarget->ClearSelection(pView);
}

void CGame::TurnExposedCards(CBoardView* pView) {
    for (int i = 0; i < 3; ++i)
        if (m_tableau[i].TurnLastCardUp())
            m_tableau[i].InvalidateCards(pView, FALSE);
}

void CGame::UpdateReserveFace(CBoardView* pView) {
    const BOOL bAce = AnyPileEndsWithAce();
    // Acts only when the face must change, so an unchanged reserve is not repainted.
    if (bAce && !m_reserve.IsFirstCardFaceUp()) {
        m_reserve.TurnAllUp();
        m_reserve.InvalidateCards(pView, FALSE);
    } else if (!bAce && m_reserve.IsFirstCardFaceUp()) {
        m_reserve.TurnAllDown();
        m_reserve.InvalidateCards(pView, FALSE);
    }
}

BOOL CGame::PickUpAt(const CPoint& pt, CBoardView* pView) {
    // A run still held from a drag whose release never came back (a dialog
    // took the pointer) goes home first: two held runs would hide one of them.
    for (CTableauPile& p : m_tableau)
        p.ClearSelection(pView);
    m_reserve.ClearSelection(pView);
    CPile* pPile = PileAtPoint(pt);
    if (!pPile)
        pPile = &m_reserve;
    return pPile->PickUp(pt, pView, &m_ptGrab.x, &m_ptGrab.y);
}

BOOL CGame::DropAt(const CPoint& pt, CBoardView* pView) {
    CTableauPile* pTarget = PileAtPoint(pt);
    // A drop on the run's own pile passes too, so it goes through the move and the follow-up steps
    // and returns TRUE.
    if (pTarget && CanDropAt(pt)) {
        BOOL bMoved = FALSE;
        {
            CPile scratch;
            CollectSelected(&scratch);
            if (CPile* pSource = SourcePileOf(&scratch)) {
                bMoved = TRUE;
                MoveSelection(pSource, pTarget, &scratch, pView);
                if (pView)
                    pView->RepaintNow(pTarget, FALSE);
            }
        }
        TurnExposedCards(pView);
        UpdateReserveFace(pView);
        CheckGameEnd();
        return bMoved;
    }
    PutBack(pView);
    return FALSE;
}

void CGame::PutBack(CBoardView* pView) {
    CPile scratch;
    CollectSelected(&scratch);
    if (CPile* pSource = SourcePileOf(&scratch)) {
        // Clear the flags before repainting, because Draw can be told to leave selected cards out.
        pSource->ClearSelection(pView);
        scratch.InvalidateCards(pView, TRUE);
        if (pView)
            pView->RepaintNow(pSource, TRUE);
    }
}
