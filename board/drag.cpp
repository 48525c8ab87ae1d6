// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging cards: the pick-up, the run following the pointer, the drop and
// its immediate repaint.
#include "game/game.h"
#include "view.h"

namespace {

// A context that draws straight into the view, its origin set so that board
// coordinates land in the window.
CDC* GetBoardDC(COrvaneView* pView) {
    CDC* pDC = pView->GetDC();
    pDC->SetViewportOrg(0, -pView->GetScrollPosition().y);
    return pDC;
}

// Paint with an empty clip: draws nothing, lays every card out and refreshes
// the status line.
void LayOut(CGame* pGame, CDC* pDC, COrvaneView* pView) {
    RECT rc;
    SetRectEmpty(&rc);
    pGame->Paint(pDC, pView->GetParentFrame(), &rc);
}

} // namespace

BOOL CGame::BeginDrag(CPoint& pt, COrvaneView* pView) {
    BOOL bResult = FALSE;
    if (PickUpAt(pt, pView)) {
        DragTo(pt, pView);
        bResult = TRUE;
    }
    pView->UpdateWindow();
    return bResult;
}

void CGame::DragTo(CPoint& pt, COrvaneView* pView) {
    CPile scratch;
    CollectSelected(&scratch);
    if (!scratch.IsEmpty() && (pt.x != m_ptLast.x || pt.y != m_ptLast.y)) {
        CDC* pDC = GetBoardDC(pView);
        const int sy = pView->GetScrollPosition().y;
        // Wipe where the run is shown now and paint it one move behind.
        scratch.InvalidateCascadeAt(pView, TRUE, m_ptLast.x - m_ptGrab.x, m_ptLast.y - m_ptGrab.y);
        scratch.InvalidateCards(pView, FALSE);
        pView->UpdateWindow();
        RECT rc;
        if (pView->GetUpdateRect(&rc, FALSE)) {
            rc.top += sy;
            rc.bottom += sy;
            scratch.Draw(pDC, WORD(pt.x) - m_ptGrab.x, WORD(pt.y) - m_ptGrab.y, TRUE, &rc);
        }
        pView->ReleaseDC(pDC);
        pView->SetCursor(CanDropAt(pt) ? IDC_ARROW : IDC_NO);
    }
    m_ptLast = CPoint(WORD(pt.x), WORD(pt.y));
}

BOOL CGame::EndDrag(CPoint& pt, COrvaneView* pView) {
    const BOOL bResult = DropAt(pt, pView);
    RECT rc;
    const BOOL bPaints = pView->GetUpdateRect(&rc, FALSE);
    pView->UpdateWindow();
    if (!bPaints) {
        // None of the change lies in the window (one too small to show it),
        // so no paint ran: a layout pass still brings the status line up to date.
        CDC* pDC = GetBoardDC(pView);
        LayOut(this, pDC, pView);
        pView->ReleaseDC(pDC);
    }
    return bResult;
}

void COrvaneView::RepaintNow(CPile* pPile, BOOL bErase) {
    CGame* pGame = m_pDoc->GetGame();
    CDC* pDC = GetBoardDC(this);
    const int sy = GetScrollPosition().y;
    LayOut(pGame, pDC, this);
    pPile->InvalidateCards(this, bErase);
    RECT rc;
    GetUpdateRect(&rc, FALSE);
    rc.top += sy;
    rc.bottom += sy;
    pGame->Paint(pDC, m_pFrame, &rc);
    ReleaseDC(pDC);
}
