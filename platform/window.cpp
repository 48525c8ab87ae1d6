// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window model over a Qt widget: invalidation, painting, presentation.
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

// The board pixel under the pointer, laid as the drawing lays it: board pixel
// b is device pixels b * s to b * s + s - 1 of the widget. First the device
// pixel the position names, then the block holding it. Qt 6.4 rounds
// position() to whole logical pixels, so this starts from the window-relative
// position, which no Qt release rounds; that one can fall a hair short of the
// device pixel it names (221.99999999999994 for 222 at 3x, a Wayland position
// cut to 1/256), hence the 1/64 of a device pixel. Points travel as 16-bit
// signed values, as on the old desktop.
CPoint ClientPoint(const QMouseEvent& e, const QWidget& widget, int nScale) {
    const QPointF p = e.scenePosition() - widget.mapTo(widget.window(), QPointF());
    const auto board = [nScale](double v) {
        const double dDevice = std::floor(v * nScale + 1.0 / 64);
        return int16_t(int(std::floor(dDevice / nScale)));
    };
    return CPoint(board(p.x()), board(p.y()));
}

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

QImage SurfaceImage(const CSurface& s) {
    QImage img(reinterpret_cast<const uchar*>(s.Bits()), s.Width(), s.Height(), s.Stride() * 4,
               QImage::Format_RGB32);
    img.setDevicePixelRatio(s.Scale());
    return img;
}

CSurfaceWidget::CSurfaceWidget(CWnd* pWnd, QWidget* pParent) : QWidget(pParent), m_pWnd(pWnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

int WholeScale(double dDevicePixelRatio) {
    return std::max(1, int(std::ceil(dDevicePixelRatio - 0.01)));
}

int CSurfaceWidget::DeviceScale() const {
    return WholeScale(devicePixelRatio());
}

void CSurfaceWidget::FollowDeviceScale() {
    const int nScale = DeviceScale();
    if (nScale == m_nSeenScale)
        return;
    m_nSeenScale = nScale;
    // Painted at once, so the blank surface of the new scale is never shown.
    m_pWnd->SetScale(nScale);
    m_pWnd->UpdateWindow();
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
    if (DeviceScale() != m_nSeenScale) {
        // Taken up now, so what follows is drawn at the new scale.
        m_nSeenScale = DeviceScale();
        m_pWnd->SetScale(m_nSeenScale);
    }
    if (bIntoBuffer && buffer.ToolkitPaint(e->region()))
        return;
    buffer.CopyOut(this, e->rect() & rect());
}

void CSurfaceWidget::resizeEvent(QResizeEvent*) {
    m_pWnd->Resized(width(), height());
    FollowDeviceScale();
}

void CSurfaceWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonDown(0, ClientPoint(*e, *this, m_pWnd->Scale()));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second press in quick succession is a press like any other.
    mousePressEvent(e);
}

void CSurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonUp(0, ClientPoint(*e, *this, m_pWnd->Scale()));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    m_pWnd->OnMouseMove(0, ClientPoint(*e, *this, m_pWnd->Scale()));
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
    const QRect r = pRect ? ToQRect(*pRect).intersected(client) : client;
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
    g_pCapture = this;
}

void CWnd::ReleaseCapture() {
    // Once the capture goes, the window shows its own arrow again: a drag's
    // "no" sign must not stay on an idle board.
    if (g_pCapture)
        g_pCapture->SetCursor(IDC_ARROW);
    g_pCapture = nullptr;
}

CWnd* CWnd::GetCapture() {
    return g_pCapture;
}

void CWnd::SetCursor(UINT nCursorId) {
    m_nCursor = nCursorId;
    m_pWidget->setCursor(nCursorId == IDC_NO ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

void CWnd::Present() {
    m_batch.Flush();
    RECT& d = m_surface.m_rcDirty;
    if (IsRectEmpty(&d))
        return;
    m_pWidget->update(LogicalRect(d, m_nScale));
    SetRectEmpty(&d);
}

void CWnd::SetScale(int scale) {
    scale = std::max(1, scale);
    if (scale == m_nScale)
        return;
    m_batch.Flush();
    FlushPending();
    m_nScale = scale;
    m_buffer.Rescaled();
    m_surface.m_rcDirty = RECT{0, 0, m_cx * scale, m_cy * scale};
    OnScaleChanged(scale);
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
void CWnd::OnScaleChanged(int) {}

void CWnd::Resized(int cx, int cy) {
    if (cx == ClientWidth() && cy == ClientHeight())
        return;
    m_batch.Flush();
    FlushPending();
    m_cx = cx;
    m_cy = cy;
    m_buffer.Resized();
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
    if (std::abs(dy) < h) {
        CSurfaceAccess access(&m_surface, true);
        if (access.Ok()) {
            // The surface moves by whole blocks: dy logical rows of s pixel
            // rows, each row moved from the side the content moves towards.
            const int s = m_surface.Scale();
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
