// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the board's paint paths write and allocate, for the board tests and the benchmarks.
#pragma once

#include "tests/common/alloc_count.h"
#include "tests/common/board_setup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Pixels count in the surface's own (device) pixels; written ones in every
// surface of the process, card pictures included.
struct CPaintFigures {
    uint64_t nWritten = 0;
    uint64_t nNeeded = 0;
    uint64_t nSteps = 0;
    uint64_t nAllocs = 0;

    double WrittenPerNeeded() const { return nNeeded ? double(nWritten) / double(nNeeded) : -1.0; }
    double PerStep(uint64_t n) const { return nSteps ? double(n) / double(nSteps) : -1.0; }
};

// Lets Qt show what the window presented: the widget paints its dirty area.
inline void ShowOnScreen() {
    QApplication::processEvents();
}

inline void RepaintAll(CBoardSetUp& b) {
    b.m_pView->InvalidateRect(nullptr, TRUE);
    b.m_pView->UpdateWindow();
    ShowOnScreen();
}

constexpr int kRunCards = 7;

// A drag path across the whole board: the run's top-left corner sweeps the
// client area back and forth in small steps, as a quick hand moves a mouse.
inline std::vector<CPoint> DragPath() {
    std::vector<CPoint> path;
    const int nGrab = 10;
    const int xMin = nGrab, xMax = 560 + nGrab, yMin = nGrab + 5, yMax = 230 + nGrab;
    int x = TableauLeft(3) + nGrab, y = TABLEAU_TOP + nGrab, dx = 5, dy = 2;
    for (int n = 0; n < 2000; ++n) {
        if (x + dx < xMin || x + dx > xMax)
            dx = -dx;
        if (y + dy < yMin || y + dy > yMax)
            dy = -dy;
        x += dx;
        y += dy;
        path.emplace_back(x, y);
    }
    return path;
}

// Starts dragging the whole of tableau pile 3 (seven face-up cards after the
// deal); false if the run could not be picked up.
inline bool PickUpRun(CBoardSetUp& b) {
    CPoint pt(TableauLeft(3) + 10, TABLEAU_TOP + 10);
    b.m_pGame->DragTo(pt, b.m_pView.get());
    CPoint p = pt;
    if (!b.m_pGame->BeginDrag(p, b.m_pView.get()))
        return false;
    b.m_pView->SetCapture();
    ShowOnScreen();
    return true;
}

inline RECT RunRect(int x, int y) {
    return RECT{x, y, x + CARD_WIDTH, y + CARD_HEIGHT + CASCADE_STEP * (kRunCards - 1)};
}

inline uint64_t Area(const RECT& r) {
    return uint64_t(std::max(0L, long(r.right - r.left))) *
           uint64_t(std::max(0L, long(r.bottom - r.top)));
}

// Device pixels a drag step must change at a scale: the union of the run's
// old and new areas, within the window.
inline uint64_t NeededPixels(const CWnd& view, const RECT& a, const RECT& b, CScale s) {
    const RECT client{0, 0, view.ClientWidth(), view.ClientHeight()};
    RECT ca, cb, both;
    IntersectRect(&ca, &a, &client);
    IntersectRect(&cb, &b, &client);
    for (RECT* r : {&ca, &cb})
        *r = RECT{s.Device(r->left), s.Device(r->top), s.Device(r->right), s.Device(r->bottom)};
    IntersectRect(&both, &ca, &cb);
    return Area(ca) + Area(cb) - Area(both);
}

// One sweep of the drag path with the run picked up, at a device scale.
inline CPaintFigures DragSweep(CBoardSetUp& b, CScale scale, const std::vector<CPoint>& path) {
    CPaintFigures f;
    CGame& game = *b.m_pGame;
    const uint64_t nAllocs0 = AllocationCount();
    for (CPoint pt : path) {
        CPile run;
        game.CollectSelected(&run);
        const CCard* pHead = run.FirstCard();
        const RECT oldRect = RunRect(pHead->m_x, pHead->m_y);
        const RECT newRect =
            RunRect(game.m_ptLast.x - game.m_ptGrab.x, game.m_ptLast.y - game.m_ptGrab.y);
        const uint64_t nBefore = CSurface::TotalPixelsWritten();
        game.DragTo(pt, b.m_pView.get());
        ShowOnScreen();
        f.nWritten += CSurface::TotalPixelsWritten() - nBefore;
        f.nNeeded += NeededPixels(*b.m_pView, oldRect, newRect, scale);
        ++f.nSteps;
    }
    f.nAllocs = AllocationCount() - nAllocs0;
    return f;
}

// n repaints of the whole client area.
inline CPaintFigures FullRepaints(CBoardSetUp& b, int n) {
    CPaintFigures f;
    const uint64_t nBefore = CSurface::TotalPixelsWritten();
    const uint64_t nAllocs0 = AllocationCount();
    for (int i = 0; i < n; ++i) {
        RepaintAll(b);
        ++f.nSteps;
    }
    f.nAllocs = AllocationCount() - nAllocs0;
    f.nWritten = CSurface::TotalPixelsWritten() - nBefore;
    const CSurface& s = b.m_pView->Surface();
    f.nNeeded = uint64_t(s.Width()) * uint64_t(s.Height()) * f.nSteps;
    return f;
}

// Allocations made by one card draw, face up and face down, into the window
// as a paint draws them: with the surface open throughout. Opening it
// outside Qt's paint begins a paint on Qt's buffer, which allocates; that
// belongs to the frame, and a paint opens it once for all its cards. False
// in *pReplaced if a card picture was made anew while drawing.
inline double AllocsPerCardDraw(CBoardSetUp& b, bool* pReplaced) {
    CWnd& view = *b.m_pView;
    CCard* pUp = b.m_pGame->m_tableau[6].LastCard();
    CCard* pDown = b.m_pGame->m_tableau[0].FirstCard();
    const HBITMAP hUp = pUp->Picture(), hBack = b.m_pDeck->m_pBack->Picture();
    const RECT clip{0, 0, view.ClientWidth(), view.ClientHeight()};
    uint64_t n;
    const int nDraws = 1000;
    {
        CSurfaceAccess open(&view.Surface(), true);
        CDC* pDC = view.GetDC();
        // The first draws may make the batch; what counts is every draw after.
        pUp->Draw(pDC, 300, 300, &clip, FALSE);
        pDown->Draw(pDC, 380, 300, &clip, FALSE);
        const uint64_t n0 = AllocationCount();
        for (int i = 0; i < nDraws / 2; ++i) {
            pUp->Draw(pDC, 300, 300, &clip, FALSE);
            pDown->Draw(pDC, 380, 300, &clip, FALSE);
        }
        // Writes out what the batch holds.
        view.ReleaseDC(pDC);
        n = AllocationCount() - n0;
    }
    *pReplaced = pUp->Picture() != hUp || b.m_pDeck->m_pBack->Picture() != hBack;
    RepaintAll(b);
    return double(n) / nDraws;
}
