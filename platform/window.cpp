// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window model over a Qt widget: invalidation, painting, presentation.
//
// The rules of the window's paint, kept here and written nowhere else:
// - The window owns its update region, its erase flag and its paint batch,
//   and it alone decides what is painted and when; the buffer (windowbuffer.h)
//   only says where the pixels live and which of them it lost.
// - Invalidations gather in the update region; erasing, once asked for,
//   applies to all of it. A paint is queued behind the input before it, and
//   UpdateWindow paints at once: erase where asked, then OnPaint, whose
//   CPaintDC takes the region and the flag and leaves both empty.
// - Inside Qt's paint into its buffer, what Qt asks for that the buffer lost
//   is drawn again whole, background first, together with the update region
//   inside Qt's; the rest of the update region waits for a paint of its own,
//   with its own erase flag, and with any erase asked for during the paint.
//   That paint's pixels reach the screen with Qt's, so none is marked for
//   presenting.
// - Where the window keeps its own buffer, Qt's paint copies from it after
//   whatever is still to be painted, so the copy is never behind.
// - The drawing of a handler reaches the screen only through Present, after
//   the handler: the player sees finished frames. Present asks Qt for a
//   paint of what changed, or, where Qt's buffer is the surface and a paint
//   of Qt's would clear it (Wayland), has the buffer show it at the
//   compositor's next frame.
#include "window.h"

#include "overlap.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CWnd* g_pCapture = nullptr;

UINT VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return 0;
    }
}

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CSurfaceWidget::CSurfaceWidget(CWnd* pWnd, QWidget* pParent) : QWidget(pParent), m_pWnd(pWnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

CPoint ClientPoint(const QPointF& pos, const QPoint& origin, CScale scale) {
    // Qt hands device positions divided by the ratio, so device pixel 666
    // at 3x may come as 221.99999999999994, and a Wayland position is cut to
    // 1/256 of a logical pixel: a 64th of a device pixel more takes such a
    // value to its pixel and no real position past its own.
    const double r = scale.Ratio();
    auto board = [&](double v, int o) {
        const int dev = int(std::floor(v * r + 1.0 / 64));
        return scale.Logical(dev - scale.Device(o));
    };
    // Pointer positions travel as 16-bit signed values, as on the old desktop.
    return CPoint(int16_t(board(pos.x(), origin.x())), int16_t(board(pos.y(), origin.y())));
}

CScale CSurfaceWidget::DeviceScale() const {
    return CScale::OfRatio(devicePixelRatio());
}

void CSurfaceWidget::FollowDeviceScale() {
    const CScale scale = DeviceScale();
    if (scale == m_seenScale)
        return;
    m_seenScale = scale;
    // Painted at once, so the blank surface of the new scale is never shown.
    m_pWnd->SetScale(scale);
    m_pWnd->UpdateWindow();
}

CPoint CSurfaceWidget::PointerAt(const QMouseEvent* e) const {
    // The position in the window, which no Qt release rounds: Qt 6.4 rounds
    // the widget's own position() to whole logical pixels.
    return ClientPoint(e->scenePosition(), mapTo(window(), QPoint(0, 0)), m_pWnd->Scale());
}

bool CSurfaceWidget::event(QEvent* e) {
    // A move to a screen of another pixel density.
    if (e->type() == QEvent::ScreenChangeInternal)
        FollowDeviceScale();
    return QWidget::event(e);
}

void CSurfaceWidget::paintEvent(QPaintEvent* e) {
    // Painting into the window buffer itself, as opposed to a grab: the
    // toolkit has begun its paint on the buffer.
    QPoint offset;
    const bool bIntoBuffer = backingStore() && redirected(&offset) == backingStore()->paintDevice();
    CWindowBuffer& buffer = m_pWnd->m_buffer;
    const CWindowBuffer::CQtPaint painting(&buffer, bIntoBuffer);
    if (DeviceScale() != m_seenScale) {
        // Taken up now, so what follows is drawn at the new scale.
        m_seenScale = DeviceScale();
        m_pWnd->SetScale(m_seenScale);
    }
    if (bIntoBuffer && m_pWnd->PaintInsideToolkit(e->region()))
        return;
    m_pWnd->PaintOutOfOwnBuffer(e->rect() & rect());
}

void CSurfaceWidget::resizeEvent(QResizeEvent*) {
    m_pWnd->Resized(width(), height());
    FollowDeviceScale();
}

void CSurfaceWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonDown(0, PointerAt(e));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second press in quick succession is a press like any other.
    mousePressEvent(e);
}

void CSurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonUp(0, PointerAt(e));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    m_pWnd->OnMouseMove(0, PointerAt(e));
    m_pWnd->Present();
}

void CSurfaceWidget::keyPressEvent(QKeyEvent* e) {
    const UINT vk = VirtualKey(e->key());
    if (vk && m_pWnd->OnKeyDown(vk, 1, 0)) {
        m_pWnd->Present();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CSurfaceWidget::wheelEvent(QWheelEvent* e) {
    m_pWnd->OnMouseWheel(e->angleDelta().y());
    m_pWnd->Present();
}

CWnd::CWnd() : m_pWidget(new CSurfaceWidget(this)), m_pAlive(std::make_shared<bool>(true)) {
    WatchOverlaps(this);
}

CSurface& CWnd::Surface() {
    m_batch.Flush();
    CSurfaceAccess access(&m_surface, false);
    return m_surface;
}

CWnd::~CWnd() {
    UnwatchOverlaps(this);
    *m_pAlive = false;
    if (g_pCapture == this)
        g_pCapture = nullptr;
    delete m_pWidget.data(); // null when it already went with its Qt parent
}

void CWnd::InvalidateRect(const RECT* pRect, BOOL bErase) {
    const QRect client(0, 0, ClientWidth(), ClientHeight());
    const int nMore = m_scale.IsWhole() ? 0 : 1;
    const QRect r =
        pRect ? ToQRect(*pRect).adjusted(0, 0, nMore, nMore).intersected(client) : client;
    if (!r.isEmpty()) {
        if (m_pending.isEmpty()) {
            m_pending = r;
        } else if (!m_pending.contains(r)) {
            // The next card of a cascade: same column, touching or overlapping.
            const bool bSameColumn =
                r.left() == m_pending.left() && r.right() == m_pending.right() &&
                r.top() <= m_pending.bottom() + 1 && r.bottom() + 1 >= m_pending.top();
            if (bSameColumn) {
                m_pending = m_pending.united(r);
            } else {
                m_update += m_pending;
                m_pending = r;
            }
        }
    }
    if (bErase)
        m_bErase = TRUE;
    if (!m_pending.isEmpty() || !m_update.isEmpty())
        SchedulePaint();
}

void CWnd::FlushPending() const {
    if (m_pending.isEmpty())
        return;
    m_update += m_pending;
    m_pending = QRect();
}

BOOL CWnd::GetUpdateRect(RECT* pRect, BOOL) const {
    FlushPending();
    const QRect b = m_update.boundingRect();
    if (b.isEmpty()) {
        SetRectEmpty(pRect);
        return FALSE;
    }
    *pRect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return TRUE;
}

void CWnd::SchedulePaint() {
    if (m_bPaintQueued)
        return;
    m_bPaintQueued = true;
    // Like the old desktop's paint message: handled once the input before it is done.
    std::weak_ptr<bool> alive = m_pAlive;
    QTimer::singleShot(0, m_pWidget, [this, alive] {
        auto p = alive.lock();
        if (!p || !*p)
            return;
        m_bPaintQueued = false;
        UpdateWindow();
    });
}

void CWnd::UpdateWindow() {
    FlushPending();
    if (m_update.isEmpty())
        return;
    OnPaint();
    Present();
}

CDC* CWnd::GetDC() {
    CDC* pDC = new CDC(&m_surface);
    pDC->SetBatch(&m_batch);
    return pDC;
}

void CWnd::ReleaseDC(CDC* pDC) {
    delete pDC; // writes out what it drew
}

void CWnd::SetCapture() {
    if (g_pCapture && g_pCapture != this)
        ReleaseCapture();
    g_pCapture = this;
    // What follows, up to the release, is a run of frames (a drag).
    m_buffer.SetLayered(true);
}

void CWnd::ReleaseCapture() {
    // Once the capture goes, the window shows its own arrow again: a drag's
    // "no" sign must not stay on an idle board.
    if (g_pCapture) {
        g_pCapture->SetCursor(IDC_ARROW);
        g_pCapture->m_batch.Flush();
        g_pCapture->m_buffer.SetLayered(false);
    }
    g_pCapture = nullptr;
}

CWnd* CWnd::GetCapture() {
    return g_pCapture;
}

void CWnd::SetCursor(UINT nCursorId) {
    // A drag sets it on every move: Qt makes a new cursor object each time.
    if (nCursorId == m_nCursor && m_pWidget->testAttribute(Qt::WA_SetCursor))
        return;
    m_nCursor = nCursorId;
    m_pWidget->setCursor(nCursorId == IDC_NO ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

void CWnd::Present() {
    m_batch.Flush();
    RECT& d = m_surface.m_rcDirty;
    if (IsRectEmpty(&d))
        return;
    // At a fractional scale Qt rounds logical rectangles to its device pixels
    // its own way: one logical pixel more on each side covers every block.
    const int more = m_scale.IsWhole() ? 0 : 1;
    const QRect r = LogicalRect(d, m_scale).adjusted(-more, -more, more, more);
    if (!m_buffer.Show(r))
        m_pWidget->update(r);
    SetRectEmpty(&d);
}

void CWnd::SetScale(CScale scale) {
    if (scale == m_scale)
        return;
    m_batch.Flush();
    FlushPending();
    m_scale = scale;
    m_buffer.Rescaled(scale);
    m_surface.m_rcDirty = RECT{0, 0, scale.Device(m_cx), scale.Device(m_cy)};
    OnScaleChanged(scale);
    InvalidateRect(nullptr, TRUE);
}

bool CWnd::PaintInsideToolkit(const QRegion& region) {
    if (!m_buffer.IsToolkitCapable())
        return false;
    m_batch.Flush();
    QRegion stale;
    if (!m_buffer.OpenForToolkitPaint(region, &stale))
        return !m_buffer.IsOwn();
    if (!stale.isEmpty()) {
        FlushPending();
        // Drawn now, inside Qt's paint and only where it paints; the rest of
        // the update region waits for its own paint.
        const QRegion later = m_update - region;
        const BOOL bEraseLater = m_bErase;
        m_update = (m_update & region) + stale;
        m_bErase = TRUE;
        const RECT dirty = m_surface.m_rcDirty;
        OnPaint();
        m_batch.Flush();
        m_surface.m_rcDirty = dirty;
        m_update += later;
        // An erase asked for during the paint stays, beside the one the
        // waiting part had.
        m_bErase = m_bErase || (!later.isEmpty() && bEraseLater);
        if (!m_update.isEmpty())
            SchedulePaint();
    }
    m_buffer.ToolkitPainted(region);
    return !m_buffer.IsOwn();
}

void CWnd::PaintOutOfOwnBuffer(const QRect& rect) {
    // What is still to be painted (a new scale just taken up, say) is painted
    // first, so the copy is never behind.
    UpdateWindow();
    Surface();
    m_buffer.CopyOut(rect);
}

void CWnd::OnBufferLost() {
    InvalidateRect(nullptr, TRUE);
}

void CWnd::OnPaint() {
    CPaintDC dc(this);
}

BOOL CWnd::OnEraseBkgnd(CDC* pDC) {
    RECT all{0, 0, ClientWidth(), ClientHeight()};
    pDC->FillSolidRect(&all, RGB(255, 255, 255));
    return TRUE;
}

void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
BOOL CWnd::OnKeyDown(UINT, UINT, UINT) {
    return FALSE;
}
void CWnd::OnMouseWheel(int) {}
void CWnd::OnCancelMode() {
    if (g_pCapture == this)
        ReleaseCapture();
}
void CWnd::OnScaleChanged(CScale) {}

void CWnd::Resized(int cx, int cy) {
    if (cx == ClientWidth() && cy == ClientHeight())
        return;
    m_batch.Flush();
    FlushPending();
    m_cx = cx;
    m_cy = cy;
    m_buffer.Resized(cx, cy);
    m_update &= QRect(0, 0, cx, cy);
    // A resized window is redrawn whole, background first.
    InvalidateRect(nullptr, TRUE);
    OnSize(0, cx, cy);
}

void CWnd::ScrollWindow(int dy) {
    const int w = ClientWidth(), h = ClientHeight();
    if (dy == 0 || w == 0 || h == 0)
        return;
    m_batch.Flush();
    FlushPending();
    if (!m_scale.IsWhole()) {
        // Blocks of two sizes do not move by a whole number of rows: all of
        // it is drawn again.
        m_update.translate(0, dy);
        InvalidateRect(nullptr, TRUE);
        return;
    }
    if (std::abs(dy) < h) {
        CSurfaceAccess access(&m_surface, true);
        if (access.Ok()) {
            // The surface moves by whole blocks: dy logical rows of s pixel
            // rows, each row moved from the side the content moves towards.
            const int s = m_surface.Scale().WholeAbove();
            const int rows = m_surface.Height(), ddy = dy * s;
            const size_t bytes = size_t(m_surface.Width()) * sizeof(uint32_t);
            if (ddy > 0)
                for (int y = rows - 1; y >= ddy; --y)
                    std::memmove(m_surface.Ptr(0, y), m_surface.Ptr(0, y - ddy), bytes);
            else
                for (int y = 0; y < rows + ddy; ++y)
                    std::memmove(m_surface.Ptr(0, y), m_surface.Ptr(0, y - ddy), bytes);
            m_surface.MarkWritten(0, 0, m_surface.Width(), rows - std::abs(ddy));
        }
    }
    m_surface.m_rcDirty = RECT{0, 0, m_surface.Width(), m_surface.Height()};
    m_update.translate(0, dy);
    m_update &= QRect(0, 0, w, h);
    RECT strip = dy > 0 ? RECT{0, 0, w, std::min(dy, h)} : RECT{0, std::max(0, h + dy), w, h};
    InvalidateRect(&strip, TRUE);
}

CPaintDC::CPaintDC(CWnd* pWnd) : CDC(&pWnd->m_surface) {
    pWnd->FlushPending();
    SetBatch(&pWnd->m_batch);
    std::vector<RECT> clip;
    for (const QRect& r : pWnd->m_update)
        clip.push_back(RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    if (clip.empty())
        clip.push_back(RECT{0, 0, 0, 0});
    SetClipRects(std::move(clip));
    const BOOL bErase = pWnd->m_bErase;
    pWnd->m_update = QRegion();
    pWnd->m_bErase = FALSE;
    if (bErase)
        pWnd->OnEraseBkgnd(this);
}
