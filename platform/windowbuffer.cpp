// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The gate of a window's surface over Qt's window buffer or the window's own.
#include "windowbuffer.h"
#include "waylandlayer.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

// Watches a top-level window and its widget: calls back when the window may
// draw its next frame (once for each Ask), and just before Qt paints the
// widgets, whose flush would send the compositor a buffer holding our
// drawing without its damage.
class CFrameWatch final : public QObject {
public:
    explicit CFrameWatch(std::function<void()> onFrame) : m_onFrame(std::move(onFrame)) {}
    void Ask(QWindow* pWindow) {
        m_bAsked = true;
        pWindow->requestUpdate();
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest)
            return false;
        if (pObject->isWidgetType()) {
            m_onFrame();
            return false;
        }
        if (!m_bAsked)
            return false;
        // Taken, not passed on: a widget window repaints all of itself on it.
        m_bAsked = false;
        m_onFrame();
        return true;
    }

private:
    std::function<void()> m_onFrame;
    bool m_bAsked = false;
};

namespace {

// w x h pixels from rows nFrom pixels apart to rows nTo apart.
void CopyRows(uint32_t* pTo, int nTo, const uint32_t* pFrom, int nFrom, int w, int h) {
    for (int y = 0; y < h; ++y)
        std::memcpy(pTo + size_t(y) * size_t(nTo), pFrom + size_t(y) * size_t(nFrom),
                    size_t(w) * sizeof(uint32_t));
}

} // namespace

QRect LogicalRect(const RECT& d, CScale s) {
    const int l = s.Logical(d.left), t = s.Logical(d.top);
    const int r = s.Logical(d.right - 1) + 1, b = s.Logical(d.bottom - 1) + 1;
    return QRect(l, t, r - l, b - t);
}

QImage SurfaceImage(const CSurface& s) {
    QImage img(reinterpret_cast<const uchar*>(s.Bits()), s.Width(), s.Height(), s.Stride() * 4,
               QImage::Format_RGB32);
    img.setDevicePixelRatio(s.Scale().Ratio());
    return img;
}

CWindowBuffer::CWindowBuffer(CBufferOwner* pOwner, QWidget* pWidget, CSurface* pSurface)
    : m_pOwner(pOwner), m_pWidget(pWidget), m_surface(*pSurface) {
    const QString platform = QGuiApplication::platformName();
    const bool bWayland = platform.startsWith(QLatin1String("wayland"));
    m_bToolkitCapable =
        bWayland || platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
    m_bPaintClears = bWayland;
    m_bCarriesCovered = bWayland && !QByteArray(qVersion()).startsWith("6.4.");
    m_bOwn = !m_bToolkitCapable;
    m_surface.m_pGate = this;
}

void CWindowBuffer::Forget() {
    m_valid = QRegion();
    m_bRemade = true;
}

void CWindowBuffer::Resized(int cx, int cy) {
    StopLayer(false);
    m_cx = cx;
    m_cy = cy;
    const CScale s = m_scale;
    if (m_bOwn) {
        m_surface.Resize(s.Device(cx), s.Device(cy), RGB(255, 255, 255));
    } else {
        m_surface.View(nullptr, s.Device(cx), s.Device(cy), 0, s);
        // What lies beyond a narrower client area is no longer ours.
        m_valid &= QRect(0, 0, cx, cy);
    }
}

void CWindowBuffer::Rescaled(CScale scale) {
    StopLayer(false);
    m_scale = scale;
    const CScale s = scale;
    const int w = s.Device(m_cx), h = s.Device(m_cy);
    if (m_bOwn) {
        m_surface.View(nullptr, 0, 0, 0, s);
        m_surface.Resize(w, h, RGB(255, 255, 255));
    } else {
        m_surface.View(nullptr, w, h, 0, s);
        Forget();
    }
}

CWindowBuffer::~CWindowBuffer() = default;

bool CWindowBuffer::Open(CSurface& s, bool) {
    if (m_nOpen++ > 0)
        return s.Bits() != nullptr;
    if (!m_bToolkitCapable)
        return true;
    if (m_bLayerWanted && !m_bInToolkitPaint && OpenLayer())
        return true;
    bool bUsable = true;
    if (OpenToolkitBuffer(&bUsable))
        return true;
    if (bUsable)
        return false; // not there yet
    UseOwnBuffer();
    return true;
}

void CWindowBuffer::Close(CSurface& s, bool bWrite) {
    if (--m_nOpen > 0)
        return;
    if (m_bLayerStopDue) {
        m_bLayerStopDue = false;
        StopLayer(true);
    }
    if (!m_pStore)
        return;
    if (bWrite && !m_bRemade && !IsRectEmpty(&s.m_rcDirty))
        m_valid += LogicalRect(s.m_rcDirty, m_scale);
    if (!m_bInToolkitPaint)
        m_pStore->endPaint();
    m_pStore = nullptr;
}

void CWindowBuffer::Cover() {
    QWidget* pWidget = m_pWidget;
    // While the layer is on, what is drawn goes there; Qt's buffer takes all
    // of it, covered, at the end.
    if (!m_bCarriesCovered || m_bOwn || !pWidget || m_nOpen > 0 || m_bLayerOn)
        return;
    // What was shown since, and what is drawn but not shown yet.
    const QPoint origin = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
    QRect r = m_toCover.boundingRect().translated(-origin);
    if (!IsRectEmpty(&m_surface.m_rcDirty))
        r |= LogicalRect(m_surface.m_rcDirty, m_scale);
    r &= QRect(0, 0, m_cx, m_cy);
    m_toCover = QRegion();
    if (r.isEmpty())
        return;
    CSurfaceAccess access(&m_surface, false);
    if (!access.Ok() || m_bOwn || !m_pStore)
        return;
    const CScale sc = m_scale;
    CoverWritten(RECT{sc.Device(r.left()), sc.Device(r.top()), sc.Device(r.right() + 1),
                      sc.Device(r.bottom() + 1)});
}

void CWindowBuffer::CoverWritten(const RECT& d) {
    // One device pixel more around: Qt rounds the cleared region its own way
    // at a fractional scale.
    const RECT k{std::max(0, int(d.left) - 1), std::max(0, int(d.top) - 1),
                 std::min(m_surface.Width(), int(d.right) + 1),
                 std::min(m_surface.Height(), int(d.bottom) + 1)};
    const int w = k.right - k.left, h = k.bottom - k.top;
    if (w <= 0 || h <= 0)
        return;
    m_keep.resize(size_t(w) * size_t(h));
    CopyRows(m_keep.data(), w, m_surface.Ptr(k.left, k.top), m_surface.Stride(), w, h);
    m_pStore->beginPaint(QRegion(LogicalRect(d, m_scale).translated(m_seenOrigin)));
    QPaintDevice* pDevice = m_pStore->paintDevice();
    const bool bSame = pDevice && pDevice->devType() == QInternal::Image &&
                       static_cast<QImage*>(pDevice)->constBits() == m_pSeenBits;
    if (bSame)
        CopyRows(m_surface.Ptr(k.left, k.top), m_surface.Stride(), m_keep.data(), w, w, h);
    m_pStore->endPaint();
    if (!bSame) {
        // Qt took another buffer after all: what it holds is not known.
        Forget();
        m_pOwner->OnBufferLost();
    }
}

void CWindowBuffer::EnsureFrameWatch() {
    QWidget* pWidget = m_pWidget;
    QWindow* pWindow = pWidget ? pWidget->window()->windowHandle() : nullptr;
    if (!m_pFrameWatch)
        m_pFrameWatch = std::make_unique<CFrameWatch>([this] { Flush(); });
    if (!pWindow || pWindow == m_pWatched)
        return;
    if (m_pWatched)
        m_pWatched->removeEventFilter(m_pFrameWatch.get());
    if (m_pWatchedWidget)
        m_pWatchedWidget->removeEventFilter(m_pFrameWatch.get());
    pWindow->installEventFilter(m_pFrameWatch.get());
    pWidget->window()->installEventFilter(m_pFrameWatch.get());
    m_pWatched = pWindow;
    m_pWatchedWidget = pWidget->window();
}

bool CWindowBuffer::Show(const QRect& rect) {
    QWidget* pWidget = m_pWidget;
    if (!m_bPaintClears || m_bOwn || !m_pPainted || !pWidget || rect.isEmpty())
        return false;
    QWindow* pWindow = pWidget->window()->windowHandle();
    if (!pWindow)
        return false;
    EnsureFrameWatch();
    const QRect shown = rect.translated(pWidget->mapTo(pWidget->window(), QPoint(0, 0)));
    if (m_bLayerOn) {
        const CScale sc = m_scale;
        const QRect d = m_bLayerFresh ? QRect(0, 0, sc.Device(m_cx), sc.Device(m_cy))
                                      : QRect(sc.Device(rect.left()), sc.Device(rect.top()),
                                              sc.Device(rect.width()), sc.Device(rect.height()));
        m_bLayerFresh = false;
        m_pLayer->Show(d);
        if (m_pLayer->IsPlaced())
            return true;
        // The window's next commit places the layer: a flush of Qt's buffer
        // makes one.
        m_toShow += shown;
        m_pFrameWatch->Ask(pWindow);
        return true;
    }
    m_toShow += shown;
    if (m_bCarriesCovered)
        m_toCover += shown;
    // Paced by the compositor's frames.
    m_pFrameWatch->Ask(pWindow);
    return true;
}

void CWindowBuffer::Flush() {
    QWidget* pWidget = m_pWidget;
    QBackingStore* pStore = pWidget ? pWidget->backingStore() : nullptr;
    if (!pStore)
        return;
    if (pStore->handle() != m_pPainted) {
        // Nothing of ours was drawn there yet: Qt's first paint shows it all.
        m_toShow = QRegion();
        m_toCover = QRegion();
        return;
    }
    if (m_nOpen > 0) {
        if (!m_toShow.isEmpty())
            m_pFrameWatch->Ask(m_pWatched);
        return;
    }
    Cover();
    if (m_toShow.isEmpty())
        return;
    const QRegion region = std::exchange(m_toShow, QRegion());
    pStore->flush(region);
    if (m_bLayerOn && !m_pLayer->IsPlaced())
        m_pLayer->Placed();
}

void CWindowBuffer::SetLayered(bool bLayered) {
    m_bLayerWanted = bLayered;
    if (bLayered || !m_bLayerOn)
        return;
    if (m_nOpen > 0)
        m_bLayerStopDue = true;
    else
        StopLayer(true);
}

QPoint CWindowBuffer::LayerPlace(QWidget* pWidget) const {
    // The client area in the window's surface: Qt's own window frame, if it
    // draws one, comes first.
    const QWindow* pWindow = pWidget->window()->windowHandle();
    const QMargins m = pWindow ? pWindow->frameMargins() : QMargins();
    return QPoint(m.left(), m.top()) + pWidget->mapTo(pWidget->window(), QPoint(0, 0));
}

bool CWindowBuffer::OpenLayer() {
    QWidget* pWidget = m_pWidget;
    const CScale sc = m_scale;
    QWindow* pWindow = pWidget ? pWidget->window()->windowHandle() : nullptr;
    if (m_bOwn || !m_bPaintClears || !sc.IsWhole() || !pWindow)
        return false;
    const int w = sc.Device(m_cx), h = sc.Device(m_cy);
    const QPoint place = LayerPlace(pWidget);
    int nStride = 0;
    if (m_bLayerOn) {
        // The layer's surface was checked when it was taken up: a window
        // hidden meanwhile shows nothing anyway.
        if (m_pLayer->Fits(place, w, h, sc.WholeAbove())) {
            if (uint32_t* p = m_pLayer->Frame(&nStride)) {
                m_surface.View(p, w, h, nStride, sc);
                return true;
            }
        }
        // No buffer to be had, or the place moved: Qt's buffer takes over,
        // and the layer starts again from it.
        StopLayer(true);
    }
    bool bUsable = true;
    if (!OpenToolkitBuffer(&bUsable))
        return false;
    if (!m_bNoLayer && (!m_pLayer || !m_pLayer->IsOn(pWindow))) {
        m_pLayer = CWaylandLayer::Make(pWindow);
        // None on this platform: not asked for again.
        m_bNoLayer = !m_pLayer;
    }
    if (m_pLayer)
        m_pLayer->Place(place, w, h, sc.WholeAbove());
    uint32_t* p = m_pLayer ? m_pLayer->Frame(&nStride) : nullptr;
    if (!p)
        return true; // drawn into Qt's buffer, as without a layer
    CopyRows(p, nStride, m_surface.Ptr(0, 0), m_surface.Stride(), w, h);
    m_pStore->endPaint();
    m_pStore = nullptr;
    m_surface.View(p, w, h, nStride, sc);
    m_bLayerOn = true;
    m_bLayerFresh = true;
    return true;
}

void CWindowBuffer::StopLayer(bool bKeep) {
    if (!m_bLayerOn)
        return;
    m_bLayerOn = false;
    m_bLayerFresh = false;
    const CScale sc = m_scale;
    const int w = sc.Device(m_cx), h = sc.Device(m_cy);
    int nStride = 0;
    const uint32_t* pFrom = m_pLayer->Newest(&nStride);
    m_surface.View(nullptr, w, h, 0, sc);
    bool bUsable = true;
    // Written whole inside a paint begun on all of it, so Qt carries it on
    // with no cover of ours.
    if (bKeep && pFrom && !m_bInToolkitPaint && OpenToolkitBuffer(&bUsable, true)) {
        CopyRows(m_surface.Ptr(0, 0), m_surface.Stride(), pFrom, nStride, w, h);
        m_pStore->endPaint();
        m_pStore = nullptr;
        Show(QRect(0, 0, m_cx, m_cy));
        m_toCover = QRegion();
        SetRectEmpty(&m_surface.m_rcDirty);
    } else if (bKeep) {
        m_pOwner->OnBufferLost();
    }
    // Hidden with the commit that shows Qt's buffer again.
    m_pLayer->Hide();
    // Its buffers are kept while the player drags now and then (new ones
    // cost their pages), and go after a while without a drag.
    if (!m_pFreeTimer) {
        m_pFreeTimer = std::make_unique<QTimer>();
        m_pFreeTimer->setSingleShot(true);
        m_pFreeTimer->setInterval(30000);
        QObject::connect(m_pFreeTimer.get(), &QTimer::timeout, [this] {
            if (m_pLayer && !m_bLayerOn)
                m_pLayer->FreeBuffers();
        });
    }
    m_pFreeTimer->start();
}

bool CWindowBuffer::OpenToolkitBuffer(bool* pUsable, bool bWhole) {
    *pUsable = true;
    QWidget* pWidget = m_pWidget;
    QBackingStore* pStore = pWidget ? pWidget->backingStore() : nullptr;
    if (!pStore) {
        // Never shown: the window draws into its own buffer until it is.
        *pUsable = false;
        return false;
    }
    const int cx = m_cx, cy = m_cy;
    const CScale sc = m_scale;
    const int w = sc.Device(cx), h = sc.Device(cy);
    const QPoint origin = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
    const QPoint devOrigin(sc.Device(origin.x()), sc.Device(origin.y()));
    const QRect area(origin, QSize(cx, cy));
    if (pStore->size().isEmpty() || !QRect(QPoint(0, 0), pStore->size()).contains(area)) {
        // The buffer is made or resized on Qt's next paint, which asks for
        // the whole window; until then nothing can be drawn there. A window
        // that has its own buffer keeps drawing into that.
        if (m_bOwn) {
            *pUsable = false;
            return false;
        }
        m_surface.View(nullptr, w, h, 0, sc);
        Forget();
        return false;
    }
    // Where a begun paint clears its region, none is given: the content stays.
    if (!m_bInToolkitPaint)
        pStore->beginPaint(m_bPaintClears && !bWhole ? QRegion() : QRegion(area));
    QPaintDevice* pDevice = pStore->paintDevice();
    QImage* pImage =
        pDevice && pDevice->devType() == QInternal::Image ? static_cast<QImage*>(pDevice) : nullptr;
    // 32-bit words, the top byte alpha or unused: our opaque pixels as they
    // are (X11's buffer is premultiplied ARGB even for a window without alpha).
    const bool bFormat = pImage && (pImage->format() == QImage::Format_RGB32 ||
                                    pImage->format() == QImage::Format_ARGB32 ||
                                    pImage->format() == QImage::Format_ARGB32_Premultiplied);
    // A window with alpha has its buffer cleared at each begun paint.
    const bool bOpaque = !pWidget->window()->testAttribute(Qt::WA_TranslucentBackground);
    const bool bFits =
        bFormat && bOpaque && std::abs(pImage->devicePixelRatio() - sc.Ratio()) < 1e-6 &&
        QRect(0, 0, pImage->width(), pImage->height()).contains(QRect(devOrigin, QSize(w, h)));
    if (!bFits) {
        if (!m_bInToolkitPaint)
            pStore->endPaint();
        *pUsable = false;
        return false;
    }
    m_pStore = pStore;
    m_pPainted = pStore->handle();
    // constBits: the buffer's image must not detach into a private copy.
    const uchar* pBits = pImage->constBits();
    if (pBits != m_pSeenBits || pImage->size() != m_seenSize ||
        pImage->bytesPerLine() != m_nSeenStride || origin != m_seenOrigin || m_bOwn) {
        // Another buffer, or the client area moved in it: nothing in it is
        // ours until Qt's next paint has it drawn again.
        Forget();
        m_pSeenBits = pBits;
        m_seenSize = pImage->size();
        m_nSeenStride = pImage->bytesPerLine();
        m_seenOrigin = origin;
    }
    if (m_bOwn) {
        m_bOwn = false;
        m_surface.View(nullptr, 0, 0, 0, sc); // lets the own buffer go
    }
    const int stride = int(pImage->bytesPerLine() / 4);
    auto* pFirst = reinterpret_cast<uint32_t*>(const_cast<uchar*>(pBits)) +
                   size_t(devOrigin.y()) * size_t(stride) + size_t(devOrigin.x());
    m_surface.View(pFirst, w, h, stride, sc);
    return true;
}

void CWindowBuffer::UseOwnBuffer() {
    const CScale s = m_scale;
    const int w = s.Device(m_cx), h = s.Device(m_cy);
    if (m_bOwn && m_surface.Bits() && m_surface.Width() == w && m_surface.Height() == h)
        return;
    const bool bWasOwn = m_bOwn;
    m_bOwn = true;
    Forget();
    m_surface.View(nullptr, 0, 0, 0, s);
    m_surface.Resize(w, h, RGB(255, 255, 255));
    // What was drawn elsewhere is not here: all of it is drawn again.
    if (!bWasOwn)
        m_pOwner->OnBufferLost();
}

bool CWindowBuffer::OpenForToolkitPaint(const QRegion& region, QRegion* pStale) {
    bool bOk;
    {
        CSurfaceAccess access(&m_surface, false);
        bOk = access.Ok() && !m_bOwn;
    }
    // Where Qt's begun paint cleared its region, all of it is drawn again.
    if (bOk)
        *pStale = m_bRemade || m_bPaintClears ? region : region - m_valid;
    return bOk;
}

void CWindowBuffer::ToolkitPainted(const QRegion& region) {
    m_valid += region;
    m_bRemade = false;
}

void CWindowBuffer::CopyOut(const QRect& rect) {
    QWidget* pWidget = m_pWidget;
    const CSurface& s = m_surface;
    if (s.Width() == 0 || s.Height() == 0 || !s.Bits())
        return;
    const CScale sc = s.Scale();
    const int l = sc.Device(rect.left()), t = sc.Device(rect.top());
    const QRect src(l, t, sc.Device(rect.right() + 1) - l, sc.Device(rect.bottom() + 1) - t);
    QPainter p(pWidget);
    // At the surface's own scale each of its pixels lands on one screen
    // pixel; nothing is smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double r = pWidget->devicePixelRatio();
    if (sc.IsWhole() || std::abs(r - sc.Ratio()) > 1e-6) {
        p.drawImage(rect, SurfaceImage(s), src);
        return;
    }
    // At a fractional scale the painter's own scale is undone, so device
    // pixels go onto device pixels whole, copied and never resampled.
    const QImage img(reinterpret_cast<const uchar*>(s.Bits()), s.Width(), s.Height(),
                     s.Stride() * 4, QImage::Format_RGB32);
    p.scale(1 / r, 1 / r);
    p.drawImage(src.topLeft(), img, src);
}
