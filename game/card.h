// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One playing card (or card back): its picture, rank, suit and state.
#pragma once

#include "boardview.h"
#include "platform/objlist.h"
#include "platform/raster.h"
#include "platform/types.h"

class CDeck;

constexpr int CARD_WIDTH = 71;
constexpr int CARD_HEIGHT = 96;

class CCard : public CObject {
public:
    CCard(WORD nImage, CDeck* pDeck);
    ~CCard() override;
    CCard(const CCard&) = delete;
    CCard& operator=(const CCard&) = delete;

    // Records (x, y) as the card's position; draws it there when forced or
    // when it meets the clip rectangle, keeping the twelve corner pixels of
    // whatever lay beneath. True when it drew.
    BOOL Draw(CDC* pDC, int x, int y, const RECT* pClip, BOOL bForce);
    void Invalidate(CBoardView* pView, BOOL bErase);
    void InvalidateAt(CBoardView* pView, BOOL bErase, int x, int y);
    // Edges included on all sides: the answering area is 72 x 97 pixels.
    BOOL HitTest(const CPoint& pt) const;
    int GrabOffsetX(const CPoint& pt) const { return pt.x - m_x; }
    int GrabOffsetY(const CPoint& pt) const { return pt.y - m_y; }
    BOOL IsSelected() const { return m_bSelected; }
    // Loads the picture again at a device scale (a window moved to a screen
    // of another pixel density); positions stay in logical pixels.
    void SetScale(CScale scale);
    // The face picture, null when the library has none. A card made while its
    // deck is still decoding takes its picture here, on first use.
    HBITMAP Picture() const;

    BOOL m_bDealt = FALSE;
    BOOL m_bFaceUp = FALSE;
    BOOL m_bSelected = FALSE;
    WORD m_nRank = 0;
    CDeck* m_pDeck = nullptr;
    int32_t m_nSuit = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    mutable HBITMAP m_hBitmap = nullptr;
    mutable BOOL m_bPictureDue = FALSE;
    WORD m_nBitmapRefs = 1;
    WORD m_nImage = 0;
    CScale m_scale;
};

// Rank and suit code of an image number: faces 1 to 52 in four blocks of 13
// (suit codes 2, 1, 0, 3), Ace to King in each; above 52 the rank is the
// number itself and the suit code 3.
WORD RankOfImage(WORD nImage);
int32_t SuitOfImage(WORD nImage);
