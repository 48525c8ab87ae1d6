// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board view: background, paint handler, scroll keys and pointer input.
#include "view.h"

COrvaneView::COrvaneView(CBoardDocument* pDoc, CFrameWnd* pFrame)
    : m_pDoc(pDoc), m_pFrame(pFrame) {}

int COrvaneView::OnCreate() {
    InvalidateRect(nullptr, FALSE);
    return 0;
}

void COrvaneView::OnInitialUpdate() {
    SetScrollSizes(MM_TEXT, CSize{100, 100}, sizeDefault, sizeDefault);
    InvalidateRect(nullptr, TRUE);
}

void COrvaneView::OnDraw(CDC*) {}

void COrvaneView::InvalidateBoardRect(const RECT* pRect, BOOL bErase) {
    const int sy = WORD(GetScrollPosition().y);
    RECT rc{pRect->left, pRect->top - sy, pRect->right, pRect->bottom - sy};
    InvalidateRect(&rc, bErase);
}

BOOL COrvaneView::OnEraseBkgnd(CDC* pDC) {
    // The frame's client rectangle, used as it is in the view's coordinates:
    // it starts at the view's corner and covers all of it.
    RECT rc{0, 0, m_pFrame ? m_pFrame->width() : ClientWidth(),
            m_pFrame ? m_pFrame->height() : ClientHeight()};
    rc.right = std::max(rc.right, ClientWidth());
    rc.bottom = std::max(rc.bottom, ClientHeight());
    pDC->FillSolidRect(&rc, BOARD_GREEN);
    return TRUE;
}

void COrvaneView::OnSize(UINT nType, int cx, int cy) {
    CScrollView::OnSize(nType, cx, cy);
    InvalidateRect(nullptr, FALSE);
}

void COrvaneView::OnPaint() {
    RECT rc;
    if (!GetUpdateRect(&rc, FALSE))
        return;
    CPaintDC dc(this);
    const int sy = GetScrollPosition().y;
    dc.SetViewportOrg(0, -sy);
    rc.top += sy;
    rc.bottom += sy;
    const int nHeight = m_pDoc->GetGame()->Paint(&dc, m_pFrame, &rc);
    SetScrollSizes(MM_TEXT, CSize{0, nHeight}, sizeDefault, sizeDefault);
}

void COrvaneView::OnScaleChanged(CScale scale) {
    // The card set draws at the window's own resolution.
    if (CGame* pGame = m_pDoc->GetGame(); pGame && pGame->m_pDeck)
        pGame->m_pDeck->SetScale(scale);
}

BOOL COrvaneView::OnKeyDown(UINT nChar, UINT, UINT) {
    UINT nCode;
    switch (nChar) {
    case VK_PRIOR:
        nCode = SB_PAGEUP << 8;
        break;
    case VK_NEXT:
        nCode = SB_PAGEDOWN << 8;
        break;
    case VK_END:
        nCode = SB_BOTTOM << 8;
        break;
    case VK_HOME:
        nCode = SB_TOP << 8;
        break;
    case VK_UP:
        nCode = SB_LINEUP << 8;
        break;
    case VK_DOWN:
        nCode = SB_LINEDOWN << 8;
        break;
    default:
        return FALSE;
    }
    OnScroll(nCode, 0, TRUE);
    return TRUE;
}

CPoint COrvaneView::BoardPoint(CPoint point) const {
    return CPoint(point.x, point.y + WORD(GetScrollPosition().y));
}

void COrvaneView::OnLButtonDown(UINT, CPoint point) {
    CPoint pt = BoardPoint(point);
    CGame* pGame = m_pDoc->GetGame();
    if (pGame->IsOver())
        MessageBeep(0xFFFFFFFF);
    else if (!pGame->BeginDrag(pt, this))
        MessageBeep(0xFFFFFFFF);
    else
        SetCapture();
}

void COrvaneView::OnMouseMove(UINT, CPoint point) {
    CPoint pt = BoardPoint(point);
    m_pDoc->GetGame()->DragTo(pt, this);
}

void COrvaneView::OnLButtonUp(UINT, CPoint point) {
    if (GetCapture() != this)
        return;
    CPoint pt = BoardPoint(point);
    if (!m_pDoc->GetGame()->EndDrag(pt, this))
        MessageBeep(0xFFFFFFFF);
    ReleaseCapture();
}

void COrvaneView::OnCancelMode() {
    if (GetCapture() != this)
        return;
    // The release goes to the dialog or menu: the run goes home and both the
    // place it was shown and its pile are painted, as after a drop on no pile.
    ReleaseCapture();
    m_pDoc->GetGame()->PutBack(this);
    UpdateWindow();
}
