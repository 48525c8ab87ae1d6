// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window model over a Qt widget: invalidation, painting, presentation.
#include "window.h"

#include "overlap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CWnd* g_pCapture = nullptr;

// Pointer positions travel as 16-bit signed values, as on the old desktop.
CPoint ClientPoint(const QPointF& p) {
    return CPoint(int16_t(int(std::floor(p.x()))), int16_t(int(std::floor(p.y()))));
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

// A rectangle of surface pixels at scale s in the logical pixels the widget
// counts in, whole blocks outward.
QRect LogicalRect(const RECT& d, int s) {
    return QRect(d.left / s, d.top / s, (d.right + s - 1) / s - d.left / s,
                 (d.bottom + s - 1) / s - d.top / s);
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
    const QScopedValueRollback<bool> painting(m_pWnd->m_bInToolkitPaint, bIntoBuffer);
    if (DeviceScale() != m_nSeenScale) {
        // Taken up now, so what follows is drawn at the new scale.
        m_nSeenScale = DeviceScale();
        m_pWnd->SetScale(m_nSeenScale);
    }
    if (bIntoBuffer && m_pWnd->m_bToolkitCapable) {
        m_pWnd->ToolkitPaint(e->region());
        if (!m_pWnd->m_bOwnBuffer)
            return;
    }
    // Copied out: what is still to be painted (a new scale just taken up,
    // say) is painted first, so the copy is never behind.
    m_pWnd->UpdateWindow();
    CSurface& s = m_pWnd->Surface();
    if (s.Width() == 0 || s.Height() == 0 || !s.Bits())
        return;
    const int sc = s.Scale();
    const QImage img = SurfaceImage(s);
    QPainter p(this);
    // At the surface's own scale each of its pixels lands on one screen
    // pixel; nothing is smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect r = e->rect() & rect();
    p.drawImage(r, img, QRect(r.x() * sc, r.y() * sc, r.width() * sc, r.height() * sc));
}

void CSurfaceWidget::resizeEvent(QResizeEvent*) {
    m_pWnd->Resized(width(), height());
    FollowDeviceScale();
}

void CSurfaceWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonDown(0, ClientPoint(e->position()));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second press in quick succession is a press like any other.
    mousePressEvent(e);
}

void CSurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pWnd->OnLButtonUp(0, ClientPoint(e->position()));
    m_pWnd->Present();
}

void CSurfaceWidget::mouseMoveEvent(QMouseEvent* e) {
    m_pWnd->OnMouseMove(0, ClientPoint(e->position()));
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
    const QString platform = QGuiApplication::platformName();
    m_bToolkitCapable = platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
    m_bOwnBuffer = !m_bToolkitCapable;
    m_surface.m_pGate = this;
    WatchOverlaps(this);
}

CSurface& CWnd::Surface() {
    m_batch.Flush();
    CSurfaceAccess access(&m_surface, false);
    return m_surface;
}

bool CWnd::Open(CSurface& s, bool) {
    if (m_nOpen++ > 0)
        return s.Bits() != nullptr;
    if (!m_bToolkitCapable)
        return true;
    bool bUsable = true;
    if (OpenToolkitBuffer(&bUsable))
        return true;
    if (bUsable)
        return false; // not there yet
    UseOwnBuffer();
    return true;
}

void CWnd::Close(CSurface& s, bool bWrite) {
    if (--m_nOpen > 0 || !m_pStore)
        return;
    if (bWrite && !m_bRemade && !IsRectEmpty(&s.m_rcDirty))
        m_valid += LogicalRect(s.m_rcDirty, m_nScale);
    if (!m_bInToolkitPaint)
        m_pStore->endPaint();
    m_pStore = nullptr;
}

bool CWnd::OpenToolkitBuffer(bool* pUsable) {
    *pUsable = true;
    QBackingStore* pStore = m_pWidget ? m_pWidget->backingStore() : nullptr;
    if (!pStore) {
        // Never shown: the window draws into its own buffer until it is.
        *pUsable = false;
        return false;
    }
    const QPoint origin = m_pWidget->mapTo(m_pWidget->window(), QPoint(0, 0));
    const QRect area(origin, QSize(m_cx, m_cy));
    if (pStore->size().isEmpty() || !QRect(QPoint(0, 0), pStore->size()).contains(area)) {
        // The buffer is made or resized on the toolkit's next paint, which
        // asks for the whole window; until then nothing can be drawn there.
        // A window that has its own buffer keeps drawing into that.
        if (m_bOwnBuffer) {
            *pUsable = false;
            return false;
        }
        m_surface.View(nullptr, m_cx * m_nScale, m_cy * m_nScale, 0, m_nScale);
        m_valid = QRegion();
        m_bRemade = true;
        return false;
    }
    if (!m_bInToolkitPaint)
        pStore->beginPaint(QRegion(area));
    QPaintDevice* pDevice = pStore->paintDevice();
    QImage* pImage =
        pDevice && pDevice->devType() == QInternal::Image ? static_cast<QImage*>(pDevice) : nullptr;
    const int sc = m_nScale;
    // 32-bit words, the top byte alpha or unused: our opaque pixels as they
    // are (X11's buffer is premultiplied ARGB even for a window without alpha).
    const bool bFormat = pImage && (pImage->format() == QImage::Format_RGB32 ||
                                    pImage->format() == QImage::Format_ARGB32 ||
                                    pImage->format() == QImage::Format_ARGB32_Premultiplied);
    // A window with alpha has its buffer cleared at each begun paint.
    const bool bOpaque = !m_pWidget->window()->testAttribute(Qt::WA_TranslucentBackground);
    const bool bFits = bFormat && bOpaque && pImage->devicePixelRatio() == sc &&
                       QRect(0, 0, pImage->width(), pImage->height())
                           .contains(QRect(origin * sc, QSize(m_cx * sc, m_cy * sc)));
    if (!bFits) {
        if (!m_bInToolkitPaint)
            pStore->endPaint();
        *pUsable = false;
        return false;
    }
    m_pStore = pStore;
    // constBits: the buffer's image must not detach into a private copy.
    const uchar* pBits = pImage->constBits();
    if (pBits != m_pSeenBits || pImage->size() != m_seenSize ||
        pImage->bytesPerLine() != m_nSeenStride || origin != m_seenOrigin || m_bOwnBuffer) {
        // Another buffer, or the client area moved in it: nothing in it is
        // ours until the toolkit's next paint has it drawn again.
        m_valid = QRegion();
        m_bRemade = true;
        m_pSeenBits = pBits;
        m_seenSize = pImage->size();
        m_nSeenStride = pImage->bytesPerLine();
        m_seenOrigin = origin;
    }
    if (m_bOwnBuffer) {
        m_bOwnBuffer = false;
        m_surface.View(nullptr, 0, 0, 0, sc); // lets the own buffer go
    }
    const int stride = int(pImage->bytesPerLine() / 4);
    auto* pFirst = reinterpret_cast<uint32_t*>(const_cast<uchar*>(pBits)) +
                   size_t(origin.y() * sc) * size_t(stride) + size_t(origin.x() * sc);
    m_surface.View(pFirst, m_cx * sc, m_cy * sc, stride, sc);
    return true;
}

void CWnd::UseOwnBuffer() {
    if (m_bOwnBuffer && m_surface.Bits() && m_surface.Width() == m_cx * m_nScale &&
        m_surface.Height() == m_cy * m_nScale)
        return;
    const bool bWasOwn = m_bOwnBuffer;
    m_bOwnBuffer = true;
    m_valid = QRegion();
    m_bRemade = true;
    m_surface.View(nullptr, 0, 0, 0, m_nScale);
    m_surface.Resize(m_cx * m_nScale, m_cy * m_nScale, RGB(255, 255, 255));
    // What was drawn elsewhere is not here: all of it is drawn again.
    if (!bWasOwn)
        InvalidateRect(nullptr, TRUE);
}

void CWnd::ToolkitPaint(const QRegion& region) {
    m_batch.Flush();
    bool bOk;
    {
        CSurfaceAccess access(&m_surface, false);
        bOk = access.Ok() && !m_bOwnBuffer;
    }
    const QRegion stale = m_bRemade ? region : region - m_valid;
    if (bOk && !stale.isEmpty()) {
        FlushPending();
        // Drawn now, inside the toolkit's paint and only where it paints;
        // the rest of the update region waits for its own paint.
        const QRegion later = m_update - region;
        const BOOL bEraseLater = m_bErase;
        m_update = (m_update & region) + stale;
        m_bErase = TRUE;
        const RECT dirty = m_surface.m_rcDirty;
        OnPaint();
        m_batch.Flush();
        m_surface.m_rcDirty = dirty;
        m_update += later;
        m_bErase = later.isEmpty() ? m_bErase : bEraseLater;
        if (!m_update.isEmpty())
            SchedulePaint();
    }
    if (bOk) {
        m_valid += region;
        m_bRemade = false;
    }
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
    const int w = m_cx * scale, h = m_cy * scale;
    if (m_bOwnBuffer) {
        m_surface.View(nullptr, 0, 0, 0, scale);
        m_surface.Resize(w, h, RGB(255, 255, 255));
    } else {
        m_surface.View(nullptr, w, h, 0, scale);
        m_valid = QRegion();
        m_bRemade = true;
    }
    m_surface.m_rcDirty = RECT{0, 0, w, h};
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
    const int s = m_nScale;
    if (m_bOwnBuffer) {
        m_surface.Resize(cx * s, cy * s, RGB(255, 255, 255));
    } else {
        m_surface.View(nullptr, cx * s, cy * s, 0, s);
        // What lies beyond a narrower client area is no longer ours.
        m_valid &= QRect(0, 0, cx, cy);
    }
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
