// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A window that scrolls its content vertically over a total height.
#pragma once

#include "window.h"

class QScrollBar;

struct CSize {
    int cx = 0;
    int cy = 0;
};

constexpr int MM_TEXT = 1;
// Asks for the standard page and line steps: a page is the client height, a
// line one cascade step of 20 pixels.
constexpr CSize sizeDefault{0, 0};

// Vertical scroll-bar actions, carried in the high byte of a scroll code.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;

class CScrollView : public CWnd {
public:
    CScrollView();
    ~CScrollView() override;

    // The widget to place in a frame: the client area and its scroll bar.
    QWidget* Container() const { return m_pContainer; }
    QScrollBar* VerticalBar() const { return m_pBar; }

    void SetScrollSizes(int nMapMode, CSize sizeTotal, CSize sizePage = sizeDefault,
                        CSize sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_sizeTotal; }
    CPoint GetScrollPosition() const { return CPoint(0, m_nPos); }
    int MaxScrollPosition() const;
    // High byte: the vertical action; low byte: the horizontal one (no range here).
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);

    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseWheel(int nDelta) override;

private:
    void ScrollToY(int y);
    void UpdateBar();

    QPointer<QWidget> m_pContainer;
    QScrollBar* m_pBar;
    CSize m_sizeTotal{100, 100};
    int m_nPos = 0;
};
