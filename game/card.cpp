// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cards: construction from an image number, and their screen operations.
#include "card.h"

#include "deck.h"

#include <algorithm>

namespace {

// The corner pixels that keep what lay beneath, so cards look rounded.
const CPoint kCorners[12] = {{0, 0},  {1, 0},  {0, 1},  {70, 0},  {69, 0},  {70, 1},
                             {0, 95}, {1, 95}, {0, 94}, {70, 95}, {69, 95}, {70, 94}};

RECT CardRect(int x, int y) {
    return RECT{x, y, x + CARD_WIDTH, y + CARD_HEIGHT};
}

// What a card without a picture shows: a plain white card with a grey edge,
// one per scale so the edge is one logical pixel wide at each.
HBITMAP BlankCard(int scale) {
    static CSurface* s_blank[kMaxCardScale + 1] = {};
    scale = std::clamp(scale, kMinCardScale, kMaxCardScale);
    if (!s_blank[scale]) {
        auto* s = new CSurface(CARD_WIDTH * scale, CARD_HEIGHT * scale, RGB(255, 255, 255), scale);
        CDC dc(s);
        dc.FrameRect(0, 0, CARD_WIDTH, CARD_HEIGHT, RGB(128, 128, 128));
        s_blank[scale] = s;
    }
    return s_blank[scale];
}

// The card's picture at a whole scale.
HBITMAP LoadPicture(CDeck* pDeck, WORD nImage, int scale) {
    if (HBITMAP h = pDeck ? pDeck->TakeLoaded(nImage, scale) : nullptr)
        return h;
    return LoadBitmap(pDeck ? pDeck->m_hCardLib : nullptr, nImage, scale);
}

} // namespace

WORD RankOfImage(WORD nImage) {
    if (nImage > 52)
        return nImage;
    WORD r = WORD(nImage % 13);
    return r == 0 ? WORD(13) : r;
}

int32_t SuitOfImage(WORD nImage) {
    if (nImage <= 13)
        return 2;
    if (nImage <= 26)
        return 1;
    if (nImage <= 39)
        return 0;
    return 3;
}

CCard::CCard(WORD nImage, CDeck* pDeck)
    : m_nRank(RankOfImage(nImage)), m_pDeck(pDeck), m_nSuit(SuitOfImage(nImage)),
      m_hBitmap(LoadPicture(pDeck, nImage, pDeck ? pDeck->m_nScale : 1)), m_nImage(nImage),
      m_nScale(pDeck ? pDeck->m_nScale : 1) {}

CCard::~CCard() {
    if (--m_nBitmapRefs == 0)
        DeleteObject(m_hBitmap);
}

void CCard::SetScale(int scale) {
    if (scale == m_nScale)
        return;
    DeleteObject(m_hBitmap);
    m_hBitmap = LoadPicture(m_pDeck, m_nImage, scale);
    m_nScale = scale;
}

BOOL CCard::Draw(CDC* pDC, int x, int y, const RECT* pClip, BOOL bForce) {
    m_x = x;
    m_y = y;
    RECT rc = CardRect(x, y), common;
    if (!bForce && !(pClip && IntersectRect(&common, &rc, pClip)))
        return FALSE;
    if (m_bFaceUp) {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        HBITMAP hOld = mem.SelectObject(m_hBitmap ? m_hBitmap : BlankCard(m_nScale));
        // The twelve corner pixels keep what the target shows there.
        pDC->BitBltKeeping(x, y, CARD_WIDTH, CARD_HEIGHT, &mem, 0, 0, kCorners, 12);
        mem.SelectObject(hOld);
    } else if (m_pDeck && m_pDeck->m_pBack) {
        m_pDeck->m_pBack->Draw(pDC, x, y, pClip, bForce);
    }
    return TRUE;
}

void CCard::Invalidate(CBoardView* pView, BOOL bErase) {
    InvalidateAt(pView, bErase, m_x, m_y);
}

void CCard::InvalidateAt(CBoardView* pView, BOOL bErase, int x, int y) {
    RECT rc = CardRect(x, y);
    if (pView)
        pView->InvalidateBoardRect(&rc, bErase);
}

BOOL CCard::HitTest(const CPoint& pt) const {
    return m_x <= pt.x && pt.x <= m_x + CARD_WIDTH && m_y <= pt.y && pt.y <= m_y + CARD_HEIGHT;
}
