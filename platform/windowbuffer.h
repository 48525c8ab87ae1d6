// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window's pixels live: in Qt's own window buffer, or in a buffer of the window's own.
//
// The rules of the window buffer, kept here and written nowhere else:
// - The surface views Qt's buffer (QBackingStore) on X11, Wayland and the
//   offscreen platform when that buffer is an image of 32-bit words (RGB32
//   or ARGB32; X11 and Wayland give even an opaque window premultiplied
//   ARGB, and our pixels are opaque) at the surface's scale, holds the whole
//   client area, and the window is opaque. X11's 2x or 1.5x comes from Qt's
//   scale factor, Wayland's from the compositor, and the image has it. The
//   client area starts at the device pixel of its logical origin
//   (CScale::Device).
// - Otherwise the window keeps its own buffer and Qt's paint copies from it:
//   for a translucent window (Qt clears its buffer at each begun paint), for
//   an image of another format or scale (with Qt 6.4 the offscreen platform
//   keeps it at 1x on a screen of its own 2x ratio, while the widget takes the
//   screen's 2; Qt 6.8 gives the widget its platform window's 1 there, so the
//   buffer serves), and until the window is shown.
// - Outside Qt's paint every access begins a paint on the buffer (X11 then
//   waits until the display has read what it was last sent), points the
//   surface at the client area's part of it, and ends the paint after.
// - On Wayland Qt's buffer has alpha, so every begun paint clears its region
//   to transparent: an access outside Qt's paint begins it on no region, and
//   all of what Qt's own paint asks for is drawn again inside it. Qt draws
//   each frame into a buffer the compositor does not hold, carrying the last
//   frame over: Qt 6.4 copies all of it, later releases only what begun
//   paints covered, so there what was drawn outside Qt's paint is covered by
//   a paint begun after it, once a frame, its pixels kept across that
//   paint's clearing. What was drawn reaches the compositor by a flush of
//   Qt's buffer at its next frame, with no paint of Qt's, and before Qt
//   paints the window's widgets: their flush may send the same buffer
//   without our damage, and Qt sends a buffer only once. Both the flush and
//   Qt's paint may take another buffer, so the cover comes first.
// - Qt makes its buffer anew on the first show, a resize or another scale: a
//   new image (pixels, size or row length), or the client area moved in it,
//   holds nothing of ours, and while it is too small nothing is drawn at all.
//   Qt's next paint asks for the whole window; what it asks for that is not
//   ours is drawn then, inside it. What is ours stays: Qt also paints on
//   activation changes, with the content still in place. (On Wayland a new
//   image of the same size holds the last frame, so none of this applies.)
// - While the window holds the pointer (a drag) on Wayland at a whole scale,
//   what is drawn outside Qt's paint goes to a layer of the window's own
//   (waylandlayer.h) instead: it takes Qt's client area whole at the first
//   access and shows each frame itself; at the end Qt's buffer takes the
//   layer's last frame whole, inside a paint begun on all of it, and the layer
//   goes with the commit that shows it. Qt's own paints meanwhile go to Qt's
//   buffer, under the layer. A resize or a new scale ends the layer with
//   nothing handed back (Qt paints all of the window anew); a move of the
//   client area in the window, or a frame with no buffer free, hands back
//   and starts the layer again from Qt's buffer.
// - Inside Qt's paint no paint is begun or ended on the buffer, and nothing
//   is drawn outside the region Qt paints: the rest of the update region
//   waits for a paint of its own.
// - The buffer knows nothing of the window it serves but its widget, its
//   client size and scale, handed in as values, and CBufferOwner; what to
//   paint, and when, is the window's matter.
#pragma once

#include "raster.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QScopedValueRollback>
#include <QSize>
#include <memory>
#include <vector>

class CFrameWatch;
class CWaylandLayer;
class QBackingStore;
class QPlatformBackingStore;
class QTimer;
class QWindow;
class QWidget;

// The surface's pixels seen as an image, not copied: they are 0xAARRGGBB
// words, as RGB32 wants, at the surface's scale as the device pixel ratio,
// so one surface pixel lands on one screen pixel. Valid while the surface
// keeps its pixels where they are.
QImage SurfaceImage(const CSurface& s);

// A rectangle of surface pixels at scale s in the logical pixels the widget
// counts in, whole blocks outward.
QRect LogicalRect(const RECT& d, CScale s);

// What the buffer asks of the window it serves.
class CBufferOwner {
public:
    // The pixels moved to another buffer, holding none of what was drawn:
    // all of the client area is to be drawn again.
    virtual void OnBufferLost() = 0;

protected:
    ~CBufferOwner() = default;
};

// The gate of a window's surface: every read or write of it opens the gate,
// which points the surface at Qt's buffer or at a buffer of the window's own.
class CWindowBuffer : private CSurfaceGate {
public:
    // Gates pSurface, the surface of the window pOwner shown in pWidget.
    CWindowBuffer(CBufferOwner* pOwner, QWidget* pWidget, CSurface* pSurface);
    ~CWindowBuffer();
    CWindowBuffer(const CWindowBuffer&) = delete;
    CWindowBuffer& operator=(const CWindowBuffer&) = delete;

    bool IsOwn() const { return m_bOwn; }
    // Whether this platform's window buffer can be the surface at all.
    bool IsToolkitCapable() const { return m_bToolkitCapable; }
    // The window took a new client size (logical pixels), or a new scale:
    // the pixels follow.
    void Resized(int cx, int cy);
    void Rescaled(CScale scale);

    // The span of one paint event of the widget; bIntoBuffer when Qt paints
    // into its window buffer, as opposed to a grab: Qt has begun that paint,
    // so the gate begins and ends none until it is over.
    class CQtPaint {
    public:
        CQtPaint(CWindowBuffer* pBuffer, bool bIntoBuffer)
            : m_painting(pBuffer->m_bInToolkitPaint, bIntoBuffer) {}

    private:
        QScopedValueRollback<bool> m_painting;
    };
    // Qt is about to paint region into its buffer: opens the surface on it
    // and closes it again. False when the buffer is not the surface (not
    // there yet, or the window keeps its own); otherwise *pStale is the part
    // of region whose pixels the buffer does not hold, to be drawn again
    // there and then, and ToolkitPainted follows the paint.
    bool OpenForToolkitPaint(const QRegion& region, QRegion* pStale);
    // Qt's paint of region is drawn: every pixel of it is the window's now.
    void ToolkitPainted(const QRegion& region);
    // Qt paints rect of the widget from the window's own buffer, which holds
    // every pixel painted so far.
    void CopyOut(const QRect& rect);
    // Shows rect of the client area (logical pixels) from Qt's buffer at the
    // compositor's next frame, with no paint of Qt's. False where a paint of
    // Qt's must show it: its buffer is not the surface, or it keeps what was
    // drawn across its own paints (X11, offscreen).
    bool Show(const QRect& rect);
    // A run of frames drawn outside Qt's paint (a drag) begins or ends: on
    // Wayland at a whole scale they are drawn into a layer of the window's
    // own over the client area, which Qt's buffer takes over again at the end.
    void SetLayered(bool bLayered);

private:
    bool Open(CSurface& s, bool bWrite) override;
    void Close(CSurface& s, bool bWrite) override;
    // Points the surface at Qt's buffer, beginning a paint on it unless Qt is
    // painting already. False when the buffer can't hold the pixels as drawn
    // (then the window keeps its own) or is not there yet (then nothing is
    // drawn: Qt asks for all of it soon). With bWhole the paint is begun on
    // the whole client area, all of which the caller then writes.
    bool OpenToolkitBuffer(bool* pUsable, bool bWhole = false);
    void UseOwnBuffer();
    // Nothing in Qt's buffer is ours until Qt's next paint.
    void Forget();
    // Covers what was drawn outside Qt's paint since the last cover, before
    // Qt may take another buffer.
    void Cover();
    // Covers device rectangle d by a paint begun on Qt's buffer, its pixels
    // kept across the clearing; the surface is open.
    void CoverWritten(const RECT& d);
    // Hands Qt's buffer what Show gathered, covered first; at the next frame,
    // and ahead of Qt's own paint of the widgets.
    void Flush();
    // Points the surface at the layer, taking it up with Qt's buffer's
    // pixels if it is not yet; false where the layer is not to be had, and
    // then the surface is closed.
    bool OpenLayer();
    // Hands the layer's pixels back to Qt's buffer (bKeep) and hides the
    // layer with the window's next commit.
    void StopLayer(bool bKeep);
    QPoint LayerPlace(QWidget* pWidget) const;
    void EnsureFrameWatch();

    CBufferOwner* m_pOwner;
    QPointer<QWidget> m_pWidget;
    CSurface& m_surface;
    int m_cx = 0;
    int m_cy = 0;
    CScale m_scale;
    bool m_bOwn = true;
    // Whether this platform's window buffer can be the surface.
    bool m_bToolkitCapable = false;
    // Whether a paint begun on Qt's buffer clears its region (Wayland).
    bool m_bPaintClears = false;
    // Whether Qt carries only what begun paints covered into its next buffer.
    bool m_bCarriesCovered = false;
    int m_nOpen = 0;
    // The window buffer a paint was begun on, while the surface is open.
    QBackingStore* m_pStore = nullptr;
    // The platform's side of the window buffer a paint was last begun on.
    const QPlatformBackingStore* m_pPainted = nullptr;
    bool m_bInToolkitPaint = false;
    // What Qt's buffer was when last opened: pixels, size, and where the
    // client area sat in it. Any change means its content is gone.
    const uchar* m_pSeenBits = nullptr;
    QSize m_seenSize;
    qsizetype m_nSeenStride = 0;
    QPoint m_seenOrigin;
    // Client areas whose pixels in Qt's buffer are ours: what Qt paints there
    // is already in place, what it paints elsewhere is drawn again. After the
    // buffer is made anew nothing is ours until Qt's first paint of it.
    QRegion m_valid;
    bool m_bRemade = true;
    // Pixels kept across a covering paint's clearing, reused.
    std::vector<uint32_t> m_keep;
    // What Show gathered for the next frame, in the top-level window.
    QRegion m_toShow;
    // What was shown since the last cover, in the top-level window.
    QRegion m_toCover;
    QPointer<QWindow> m_pWatched;
    QPointer<QWidget> m_pWatchedWidget;
    std::unique_ptr<CFrameWatch> m_pFrameWatch;
    std::unique_ptr<CWaylandLayer> m_pLayer;
    std::unique_ptr<QTimer> m_pFreeTimer;
    // Whether a run of frames is on; whether the surface is the layer's.
    bool m_bLayerWanted = false;
    bool m_bLayerOn = false;
    // The layer took Qt's pixels and has shown none of them yet.
    bool m_bLayerFresh = false;
    // A stop asked for while the surface was open.
    bool m_bLayerStopDue = false;
    // The platform has no layer to give.
    bool m_bNoLayer = false;
};
