// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window's pixels live: in Qt's own window buffer, or in a buffer of the window's own.
//
// The rules of the window buffer, kept here and written nowhere else:
// - The surface views Qt's buffer (QBackingStore) on X11 and the offscreen
//   platform when that buffer is an image of 32-bit words (RGB32 or ARGB32;
//   X11 gives even an opaque window premultiplied ARGB) at the surface's
//   scale, holds the whole client area, and the window is opaque. X11's 2x
//   or 1.5x comes from Qt's scale factor, and the image has it. The client
//   area starts at the device pixel of its logical origin (CScale::Device).
// - Otherwise the window keeps its own buffer and Qt's paint copies from it:
//   on Wayland, where Qt does carry the last frame over into each new buffer,
//   but Qt 6.4's buffer is premultiplied ARGB and every begun paint clears
//   its region to transparent (the gate's paint outside Qt's covers the whole
//   client area, so each would wipe the board), and our pixels' top byte
//   would have to be an opaque alpha for the compositor; for a
//   translucent window (Qt clears its buffer at each begun paint), for an
//   image of another format or scale (with Qt 6.4 the offscreen platform keeps
//   it at 1x on a screen of its own 2x ratio, while the widget takes the
//   screen's 2; Qt 6.8 gives the widget its platform window's 1 there, so the
//   buffer serves), and until the window is shown.
// - Outside Qt's paint every access begins a paint on the buffer (X11 then
//   waits until the display has read what it was last sent), points the
//   surface at the client area's part of it, and ends the paint after.
// - Qt makes its buffer anew on the first show, a resize or another scale: a
//   new image (pixels, size or row length), or the client area moved in it,
//   holds nothing of ours, and while it is too small nothing is drawn at all.
//   Qt's next paint asks for the whole window; what it asks for that is not
//   ours is drawn then, inside it. What is ours stays: Qt also paints on
//   activation changes, with the content still in place.
// - Inside Qt's paint no paint is begun or ended on the buffer, and nothing
//   is drawn outside the region Qt paints: the rest of the update region
//   waits for a paint of its own.
#pragma once

#include "raster.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QScopedValueRollback>
#include <QSize>

class CWnd;
class QBackingStore;
class QWidget;

// A rectangle of surface pixels at scale s in the logical pixels the widget
// counts in, whole blocks outward.
QRect LogicalRect(const RECT& d, CScale s);

// The gate of a window's surface: every read or write of it opens the gate,
// which points the surface at Qt's buffer or at a buffer of the window's own.
class CWindowBuffer : private CSurfaceGate {
public:
    // Gates pSurface, the surface of pWnd, whose client size, scale and
    // widget it reads.
    CWindowBuffer(CWnd* pWnd, CSurface* pSurface);
    CWindowBuffer(const CWindowBuffer&) = delete;
    CWindowBuffer& operator=(const CWindowBuffer&) = delete;

    bool IsOwn() const { return m_bOwn; }
    // The window took a new client size, or a new scale: the pixels follow.
    void Resized();
    void Rescaled();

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
    // Qt paints region into its buffer: what it asks for that the buffer does
    // not hold is drawn again, there and then. True when the buffer is the
    // surface, so nothing is left to copy.
    bool ToolkitPaint(const QRegion& region);
    // Qt paints rect of pWidget from the window's own buffer.
    void CopyOut(QWidget* pWidget, const QRect& rect);

private:
    bool Open(CSurface& s, bool bWrite) override;
    void Close(CSurface& s, bool bWrite) override;
    // Points the surface at Qt's buffer, beginning a paint on it unless Qt is
    // painting already. False when the buffer can't hold the pixels as drawn
    // (then the window keeps its own) or is not there yet (then nothing is
    // drawn: Qt asks for all of it soon).
    bool OpenToolkitBuffer(bool* pUsable);
    void UseOwnBuffer();
    // Nothing in Qt's buffer is ours until Qt's next paint.
    void Forget();

    CWnd* m_pWnd;
    CSurface& m_surface;
    bool m_bOwn = true;
    // Whether this platform's window buffer can be the surface.
    bool m_bToolkitCapable = false;
    int m_nOpen = 0;
    // The window buffer a paint was begun on, while the surface is open.
    QBackingStore* m_pStore = nullptr;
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
};
