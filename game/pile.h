// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Piles: ordered lists of cards with the rule queries, pick-up and drawing.
#pragma once

#include "card.h"
#include "platform/objlist.h"

constexpr int CASCADE_STEP = 20;
constexpr int ANY_SUIT = 4;

// The reserve and every scratch pile. Refers to its cards; owns none.
class CPile : public CObList {
public:
    CPile() : CObList(10) {}

    CCard* FirstCard() const { return static_cast<CCard*>(GetHead()); }
    CCard* LastCard() const;
    CCard* CardAtPos(POSITION pos) const { return static_cast<CCard*>(GetAt(pos)); }

    BOOL IsFirstCardFaceUp() const;
    BOOL EndsWithAce() const;
    BOOL Contains(const CCard* pCard) const;
    BOOL ContainsFirstOf(const CPile* pOther) const;
    WORD CountMatching(WORD nRank, int nSuit) const;
    WORD InSequenceCount() const;
    BOOL IsCompleteSuit() const;
    BOOL Accepts(const CCard* pHead, BOOL bFromReserve) const;
    void RemoveCards(const CPile* pOther);
    CPile* CollectSelected(CPile* pOther) const;
    BOOL TurnLastCardUp();
    void TurnAllUp();
    void TurnAllDown();
    POSITION CardAt(const CPoint& pt) const;

    // Selects the face-up card under the point (this version: that card
    // only) and writes the grab offsets; true if a card was picked up.
    virtual BOOL PickUp(const CPoint& pt, CBoardView* pView, int* pGrabX, int* pGrabY);
    BOOL ClearSelection(CBoardView* pView);
    // Draws the cascade from (x, y); returns y + 20 n + 96.
    int Draw(CDC* pDC, int x, int y, BOOL bDrawSelected, const RECT* pClip);
    void InvalidateCards(CBoardView* pView, BOOL bErase);
    void InvalidateCascadeAt(CBoardView* pView, BOOL bErase, int x, int y);

protected:
    // The pick-up's hit test: the face-up card under the point, with the grab
    // offsets written (both 0 when there is none).
    POSITION GrabAt(const CPoint& pt, int* pGrabX, int* pGrabY) const;
};

// A tableau pile: a pick-up takes the card under the point and all on it.
class CTableauPile : public CPile {
public:
    BOOL PickUp(const CPoint& pt, CBoardView* pView, int* pGrabX, int* pGrabY) override;
};
