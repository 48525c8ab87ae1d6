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
HBITMAP BlankCard(CScale scale) {
    static CSurface* s_blank[4 * kMaxCardScale + 1] = {};
    scale = CardScale(scale);
    const int q = scale.Quarters();
    if (!s_blank[q]) {
        auto* s = new CSurface(scale.Span(CARD_WIDTH), scale.Span(CARD_HEIGHT), RGB(255, 255, 255),
                               scale);
        // The edge in the picture's own blocks, as wide on the right as on the left.
        const RECT edges[4] = {s->PictureBlock(0, 0), s->PictureBlock(CARD_WIDTH - 1, 0),
                               s->PictureBlock(0, CARD_HEIGHT - 1),
                               s->PictureBlock(CARD_WIDTH - 1, CARD_HEIGHT - 1)};
        for (int y = 0; y < s->Height(); ++y)
            for (int x = 0; x < s->Width(); ++x)
                if (x < edges[0].right || x >= edges[1].left || y < edges[0].bottom ||
                    y >= edges[2].top)
                    s->At(x, y) = RGB(128, 128, 128);
        s_blank[q] = s;
    }
    return s_blank[q];
}

// The card's picture at a scale.
HBITMAP LoadPicture(CDeck* pDeck, WORD nImage, CScale scale) {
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
    : m_nRank(RankOfImage(nImage)), m_pDeck(pDeck), m_nSuit(SuitOfImage(nImage)), m_nImage(nImage),
      m_scale(pDeck ? pDeck->m_scale : CScale()) {
    if (pDeck && pDeck->Decoding())
        m_bPictureDue = TRUE;
    else
        m_hBitmap = LoadPicture(pDeck, nImage, m_scale);
}

CCard::~CCard() {
    if (--m_nBitmapRefs == 0)
        DeleteObject(m_hBitmap);
}

void CCard::SetScale(CScale scale) {
    if (scale == m_scale)
        return;
    DeleteObject(m_hBitmap);
    m_hBitmap = LoadPicture(m_pDeck, m_nImage, scale);
    m_bPictureDue = FALSE;
    m_scale = scale;
}

HBITMAP CCard::Picture() const {
    // The deck hands out the pictures it decoded to its own cards; any other
    // card loads its own.
    if (m_bPictureDue && m_pDeck)
        m_pDeck->WaitForPictures();
    if (m_bPictureDue) {
        m_bPictureDue = FALSE;
        m_hBitmap = LoadPicture(m_pDeck, m_nImage, m_scale);
    }
    return m_hBitmap;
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
        HBITMAP hPicture = Picture();
        HBITMAP hOld = mem.SelectObject(hPicture ? hPicture : BlankCard(m_scale));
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
