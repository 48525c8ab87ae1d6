// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Piles: rule queries, selection, cascade drawing and invalidation.
#include "pile.h"

namespace {

// Visits the cards from head to tail and cannot stop early, so methods that need an early exit
// loop by hand.
template <class F> void ForEachCard(const CPile* p, F f) {
    for (POSITION pos = p->GetHeadPosition(); pos;)
        f(static_cast<CCard*>(p->GetNext(pos)));
}

} // namespace

// Walks the whole list and gives null for an empty pile, which EndsWithAce, Accepts and
// TurnLastCardUp test for.
CCard* CPile::LastCard() const {
    CCard* pLast = nullptr;
    ForEachCard(this, [&](CCard* c) { pLast = c; });
    return pLast;
}

BOOL CPile::IsFirstCardFaceUp() const {
    const CCard* c = FirstCard();
    return c && c->m_bFaceUp;
}

// The face is not checked, so a face-down Ace at the end counts as well.
BOOL CPile::EndsWithAce() const {
    const CCard* c = LastCard();
    return c && c->m_nRank == 1;
}

// Cards match by suit and rank, not by pointer; RemoveCards, in contrast, compares pointers.
BOOL CPile::Contains(const CCard* pCard) const {
    if (!pCard)
        return FALSE;
    for (POSITION pos = GetHeadPosition(); pos;) {
        const CCard* c = static_cast<CCard*>(GetNext(pos));
        if (c->m_nSuit == pCard->m_nSuit && c->m_nRank == pCard->m_nRank)
            return TRUE;
    }
    return FALSE;
}

BOOL CPile::ContainsFirstOf(const CPile* pOther) const {
    return !pOther->IsEmpty() && Contains(pOther->FirstCard());
}

WORD CPile::CountMatching(WORD nRank, int nSuit) const {
    WORD n = 0;
    bool bFirst = true;
    ForEachCard(this, [&](CCard* c) {
        // With ANY_SUIT the pile's first card is left out: for face-up Kings KH, KS, rank 13 gives
        // 1, while asking for one suit considers both cards.
        const bool bSkip = bFirst && nSuit == ANY_SUIT;
        bFirst = false;
        if (bSkip || !c->m_bFaceUp || c->m_nRank != nRank)
            return;
        if (nSuit == ANY_SUIT || c->m_nSuit == nSuit)
            ++n;
    });
    return n;
}

WORD CPile::InSequenceCount() const {
    const int n = GetCount();
    if (n == 0)
        return 0;
    // A full run from King to Ace, all face up, scores 13: 1 for the King, 11 for the pairs
    // examined, 1 for the closing Ace.
    WORD nCount = 0;
    const CCard* pFirst = FirstCard();
    if (pFirst->m_bFaceUp && pFirst->m_nRank == 13)
        ++nCount;
    // Pairs (k-1, k) for k = 1 .. n-2: the last pair is never examined.
    POSITION pos = GetHeadPosition();
    const CCard* pPrev = static_cast<CCard*>(GetNext(pos));
    for (int k = 1; k <= n - 2; ++k) {
        const CCard* c = static_cast<CCard*>(GetNext(pos));
        if (pPrev->m_bFaceUp && c->m_nSuit == pPrev->m_nSuit && c->m_nRank + 1 == pPrev->m_nRank)
            ++nCount;
        pPrev = c;
    }
    if (EndsWithAce())
        ++nCount;
    return nCount;
}

// Counts down from 13 and takes the suit from the first card. An empty pile fails because the
// count stays at 13, and a 14th card fails because no rank equals 0. Faces are not checked.
BOOL CPile::IsCompleteSuit() const {
    WORD nExpected = 13;
    int32_t nSuit = 0;
    BOOL bResult = TRUE;
    ForEachCard(this, [&](CCard* c) {
        if (nExpected == 13)
            nSuit = c->m_nSuit;
        if (c->m_nRank == nExpected && c->m_nSuit == nSuit)
            --nExpected;
        else
            bResult = FALSE;
    });
    return bResult && nExpected == 0;
}

// Only the head of the moving run is judged; the cards behind it are taken as they come.
BOOL CPile::Accepts(const CCard* pHead, BOOL bFromReserve) const {
    if (!pHead)
        return FALSE;
    const CCard* t = LastCard();
    if (!t) {
        if (pHead->m_nRank == 13)
            return TRUE;
    } else {
        // Builds downward in suit: 7H goes on 8H, since 7 + 1 = 8.
        if (pHead->m_nSuit == t->m_nSuit && pHead->m_nRank + 1 == t->m_nRank)
            return TRUE;
        if (t->m_nRank == 1 && bFromReserve)
            return TRUE;
    }
    // Dropping a run back onto its own pile is always allowed.
    return Contains(pHead);
}

void CPile::RemoveCards(const CPile* pOther) {
    ForEachCard(pOther, [&](CCard* card) {
        for (POSITION pos = GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the position of the card being tested is kept for RemoveAt.
            POSITION here = pos;
            if (GetNext(pos) == card) {
                RemoveAt(here);
                break;
            }
        }
    });
}

// Appends without emptying pOther and leaves the flags set. Pile order is kept, so the first card
// gathered is the head of the run.
CPile* CPile::CollectSelected(CPile* pOther) const {
    ForEachCard(this, [&](CCard* c) {
        if (c->m_bSelected)
            pOther->AddTail(c);
    });
    return pOther;
}

// TRUE means a card really turned, which the caller uses to decide on a repaint.
BOOL CPile::TurnLastCardUp() {
    CCard* c = LastCard();
    if (!c || c->m_bFaceUp)
        return FALSE;
    c->m_bFaceUp = TRUE;
    return TRUE;
}

void CPile::TurnAllUp() {
    ForEachCard(this, [](CCard* c) { c->m_bFaceUp = TRUE; });
}

void CPile::TurnAllDown() {
    ForEachCard(this, [](CCard* c) { c->m_bFaceUp = FALSE; });
}

POSITION CPile::CardAt(const CPoint& pt) const {
    // Later cards lie over earlier ones in the cascade, so the search starts at the tail to find
    // the topmost hit.
    for (POSITION pos = GetTailPosition(); pos;) {
        POSITION here = pos;
        const CCard* c = static_cast<CCard*>(GetPrev(pos));
        // A face-down card under the point does not end the search; it goes on to the cards
        // beneath.
        if (c->HitTest(pt) && c->m_bFaceUp)
            return here;
    }
    return nullptr;
}

POSITION CPile::GrabAt(const CPoint& pt, int* pGrabX, int* pGrabY) const {
    POSITION pos = CardAt(pt);
    if (!pos) {
        *pGrabX = 0;
        *pGrabY = 0;
        return nullptr;
    }
    const CCard* pHit = CardAtPos(pos);
    *pGrabX = pHit->GrabOffsetX(pt);
    *pGrabY = pHit->GrabOffsetY(pt);
    return pos;
}

BOOL CPile::PickUp(const CPoint& pt, CBoardView* pView, int* pGrabX, int* pGrabY) {
    POSITION pos = GrabAt(pt, pGrabX, pGrabY);
    if (!pos)
        return FALSE;
    // Only the hit card is flagged, yet it and every card after it are invalidated, as those
    // overlap it.
    CardAtPos(pos)->m_bSelected = TRUE;
    while (pos)
        static_cast<CCard*>(GetNext(pos))->Invalidate(pView, TRUE);
    return TRUE;
}

// Flags everything from the hit card to the tail without checking that it forms a sequence, so any
// face-up card can be lifted with what lies on it.
BOOL CTableauPile::PickUp(const CPoint& pt, CBoardView* pView, int* pGrabX, int* pGrabY) {
    POSITION pos = GrabAt(pt, pGrabX, pGrabY);
    if (!pos)
        return FALSE;
    while (pos) {
        CCard* c = static_cast<CCard*>(GetNext(pos));
        c->m_bSelected = TRUE;
        c->Invalidate(pView, TRUE);
    }
    return TRUE;
}

// Invalidates only cards whose flag was set, so calling it on a pile with no selection repaints
// nothing.
BOOL CPile::ClearSelection(CBoardView* pView) {
    BOOL bAny = FALSE;
    ForEachCard(this, [&](CCard* c) {
        if (!c->m_bSelected)
            return;
        c->m_bSelected = FALSE;
        c->Invalidate(pView, TRUE);
        bAny = TRUE;
    });
    return bAny;
}

int CPile::Draw(CDC* pDC, int x, int y, BOOL bDrawSelected, const RECT* pClip) {
    BOOL bForce = FALSE;
    int k = 0;
    ForEachCard(this, [&](CCard* c) {
        // The result of each drawn card is handed to the next as its force flag; a skipped card
        // leaves the flag as it was.
        if (bDrawSelected || !c->m_bSelected)
            bForce = c->Draw(pDC, x, y + CASCADE_STEP * k, pClip, bForce);
        // Skipped cards still take up a step, so the others keep their places. Three cards from y
        // = 10 return 10 + 60 + 96 = 166.
        ++k;
    });
    return y + CASCADE_STEP * k + CARD_HEIGHT;
}

void CPile::InvalidateCards(CBoardView* pView, BOOL bErase) {
    ForEachCard(this, [&](CCard* c) { c->Invalidate(pView, bErase); });
}

// Uses the same spacing as Draw but from an origin the caller gives, so the area can differ from
// where the pile now lies.
void CPile::InvalidateCascadeAt(CBoardView* pView, BOOL bErase, int x, int y) {
    int k = 0;
    ForEachCard(this, [&](CCard* c) { c->InvalidateAt(pView, bErase, x, y + CASCADE_STEP * k++); });
}
