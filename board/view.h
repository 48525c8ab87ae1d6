// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board view: the green, vertically scrolling window that shows the game.
#pragma once

#include "game/boardview.h"
#include "game/game.h"
#include "platform/frame.h"
#include "platform/scrollview.h"

// What the view needs of its document: the game in play, asked for afresh on
// every message, since a new game may stand behind it at any time.
class CBoardDocument {
public:
    virtual ~CBoardDocument() = default;
    virtual CGame* GetGame() = 0;
};

constexpr COLORREF BOARD_GREEN = RGB(0, 128, 0);

class COrvaneView : public CScrollView, public CBoardView {
public:
    COrvaneView(CBoardDocument* pDoc, CFrameWnd* pFrame);

    CBoardDocument* GetDocument() const { return m_pDoc; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }

    // Creation: the window exists; its whole area is to be painted.
    int OnCreate();
    virtual void OnInitialUpdate();
    // The board is drawn only by the paint handler.
    virtual void OnDraw(CDC* pDC);
    void InvalidateBoardRect(const RECT* pRect, BOOL bErase) override;
    // The drop's immediate repaint (in drag.cpp): a layout pass puts the
    // pile's cards where they now lie, they are invalidated, and the board is
    // drawn at once over all that waits to be painted. The paint still follows.
    void RepaintNow(CPile* pPile, BOOL bErase) override;

    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnScaleChanged(CScale scale) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCancelMode() override;

private:
    CPoint BoardPoint(CPoint point) const;

    CBoardDocument* m_pDoc;
    CFrameWnd* m_pFrame;
};
