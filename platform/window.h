// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window model: a window whose content persists between paints, with an
// update region, synchronous repaint, mouse capture and cursors; with the beep
// of bell.h for the code that includes it.
#pragma once

#include "bell.h"
#include "raster.h"
#include "types.h"
#include "windowbuffer.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>

class CWnd;
class QMouseEvent;

constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_NO = 32648;

// Virtual-key codes of the keys the program reads.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;

// The board pixel a pointer position shows: pos in logical pixels of the
// widget's top-level window (fractional, as Qt hands them), the widget's
// client area at origin in it (logical pixels), drawn at scale. The
// position is taken to the window's device pixel first, then to the board
// pixel whose block holds that device pixel, so drawing and hit-testing
// agree at every scale and window position.
CPoint ClientPoint(const QPointF& pos, const QPoint& origin, CScale scale);

// Shows a window's surface and hands its input to the window. The surface is
// written only after each handler and shown right after, so the player only
// ever sees finished frames; where its pixels live is windowbuffer.h's matter.
class CSurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CSurfaceWidget(CWnd* pWnd, QWidget* pParent = nullptr);

    // The device scale this widget is shown at: its device pixel ratio, one
    // between quarter steps rounded up so nothing is drawn too coarse.
    CScale DeviceScale() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // The board shows no focus: Qt's own handlers repaint the whole widget,
    // which on the window's activation sends the compositor a full board it
    // already has, and wants a second buffer while it holds the first.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    // Hands the window a device scale that differs from the last one seen.
    void FollowDeviceScale();
    CPoint PointerAt(const QMouseEvent* e) const;

    CWnd* m_pWnd;
    CScale m_seenScale;
};

// The persistent surface sits behind the widget; drawing goes to the surface
// and the widget presents what changed after each piece of work.
class CWnd : private CBufferOwner {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The widget that shows the client area. The window deletes it with itself.
    CSurfaceWidget* Widget() const { return m_pWidget; }
    // The client area's content, at the window's device scale; anything
    // drawn but not yet written out is written first. Its pixels stay where
    // they are until the next drawing or change of size.
    CSurface& Surface();
    // Whether the client area's pixels live in the toolkit's window buffer.
    bool DrawsInToolkitBuffer() const { return !m_buffer.IsOwn(); }
    // The client size in logical pixels.
    int ClientWidth() const { return m_cx; }
    int ClientHeight() const { return m_cy; }
    // The device scale of the surface: a logical pixel is a block of its
    // pixels (CScale).
    CScale Scale() const { return m_scale; }
    // Draws at another device scale from now on: the content is redrawn whole.
    void SetScale(CScale scale);

    // Adds a client rectangle (null: the whole client area) to the update
    // region. Erasing, once asked for, applies to the whole region. At a
    // fractional scale the rectangle takes one more pixel right and below:
    // a picture drawn there may reach into that block.
    void InvalidateRect(const RECT* pRect, BOOL bErase);
    // The bounding rectangle of the update region; false when it is empty.
    BOOL GetUpdateRect(RECT* pRect, BOOL bErase = FALSE) const;
    const QRegion& UpdateRegion() const {
        FlushPending();
        return m_update;
    }
    // Paints the update region now: erase where asked, then OnPaint.
    void UpdateWindow();
    // A context that draws straight into the window, outside any paint.
    CDC* GetDC();
    void ReleaseDC(CDC* pDC);

    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();
    void SetCursor(UINT nCursorId);
    UINT CurrentCursor() const { return m_nCursor; }

    // Shows on the widget whatever changed on the surface since the last time.
    void Present();

    // Message handlers; the defaults do what an unhandled message does.
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    // Returns false when the key is not handled, so it travels on.
    virtual BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnMouseWheel(int nDelta);
    // A menu or a modal window opened while this window held the capture:
    // the release will not come here. The default lets the capture go.
    virtual void OnCancelMode();
    // The device scale changed; everything is about to be redrawn at it.
    virtual void OnScaleChanged(CScale scale);

protected:
    // Moves the content by dy pixels (positive: down) and invalidates, with
    // erasing, the strip it uncovers. The update region moves with it.
    void ScrollWindow(int dy);

private:
    friend class CPaintDC;
    friend class CSurfaceWidget;
    void Resized(int cx, int cy);
    void SchedulePaint();
    // Qt paints region into its window buffer: what it asks for that the
    // buffer does not hold is drawn again, there and then. True when the
    // buffer is the surface, so nothing is left to copy.
    bool PaintInsideToolkit(const QRegion& region);
    // Qt paints rect from the window's own buffer.
    void PaintOutOfOwnBuffer(const QRect& rect);
    void OnBufferLost() override;
    // Moves the pending rectangle into the update region.
    void FlushPending() const;

    QPointer<CSurfaceWidget> m_pWidget;
    int m_cx = 0;
    int m_cy = 0;
    CScale m_scale;
    // The client area's pixels, drawn into directly and shown after each
    // handler, so no half-drawn frame reaches the screen.
    CSurface m_surface;
    CWindowBuffer m_buffer{this, m_pWidget.data(), &m_surface};
    // The drawing of paints and window contexts, held back until the end of
    // each so the background and the cards over it write each pixel once.
    CDrawBatch m_batch{&m_surface};
    mutable QRegion m_update;
    // Invalidations come as runs of card rectangles in one column; they are
    // merged here, and the region sees one rectangle per column, not each card.
    mutable QRect m_pending;
    BOOL m_bErase = FALSE;
    bool m_bPaintQueued = false;
    UINT m_nCursor = IDC_ARROW;
    std::shared_ptr<bool> m_pAlive; // lets a queued paint see that the window is gone
};

// The context of one paint: it erases the update region if erasing was asked
// for, validates it, and clips all drawing to it. What it draws reaches the
// window's surface when the paint ends, each pixel written once.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
};
