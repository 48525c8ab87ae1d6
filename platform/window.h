// The window model: a window whose content persists between paints, with an
// update region, synchronous repaint, mouse capture, cursors and the beep.
#pragma once

#include "raster.h"
#include "types.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>

class CWnd;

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

// The surface's pixels seen as an image, not copied: they are 0xAARRGGBB
// words, as RGB32 wants. Valid while the surface keeps its size.
QImage SurfaceImage(const CSurface& s);

// The simple alert sound. Counted, so tests can hear it.
void MessageBeep(UINT uType);
int BeepCount();

// Shows a window's surface and hands its input to the window. It never draws
// anything itself, so the player only ever sees finished frames.
class CSurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CSurfaceWidget(CWnd* pWnd, QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    CWnd* m_pWnd;
};

// The persistent surface sits behind the widget; drawing goes to the surface
// and the widget presents what changed after each piece of work.
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The widget that shows the client area. The window deletes it with itself.
    CSurfaceWidget* Widget() const { return m_pWidget; }
    // The client area's content, in client pixels.
    CSurface& Surface() { return m_surface; }
    int ClientWidth() const { return m_surface.Width(); }
    int ClientHeight() const { return m_surface.Height(); }

    // Adds a client rectangle (null: the whole client area) to the update
    // region. Erasing, once asked for, applies to the whole region.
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

protected:
    // Moves the content by dy pixels (positive: down) and invalidates, with
    // erasing, the strip it uncovers. The update region moves with it.
    void ScrollWindow(int dy);

private:
    friend class CPaintDC;
    friend class CSurfaceWidget;
    void Resized(int cx, int cy);
    void SchedulePaint();
    // Moves the pending rectangle into the update region.
    void FlushPending() const;
    // Puts what a paint in progress drew so far on the surface, before
    // anything else reads or moves the surface.
    void FinishPaintBuffer();

    QPointer<CSurfaceWidget> m_pWidget;
    CSurface m_surface;
    // A paint draws here first and the window surface takes each changed
    // pixel once, instead of the background and every card over it.
    CSurface m_back;
    class CPaintDC* m_pPainting = nullptr;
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
// for, validates it, and clips all drawing to it. It draws into the window's
// back buffer, and the window shows the result when the paint ends.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    // Copies what was drawn to the window; later drawing goes there directly.
    void Finish();

private:
    CWnd* m_pWnd;
    bool m_bBuffered = true;
};
