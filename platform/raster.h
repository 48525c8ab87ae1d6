// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// 32-bit pixel surfaces and the device contexts that draw on them.
#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSurface;

// A device scale in quarter steps, at least 1: the screen pixels per logical
// pixel. Logical pixel x starts at device pixel Device(x), x times the scale
// rounded (halves up), so the blocks of neighbouring logical pixels tile the
// device exactly; at a whole scale every block is s x s, at a fractional one
// a block is one of two sizes.
class CScale {
public:
    constexpr CScale() = default;
    // A whole scale.
    constexpr CScale(int nWhole) : m_nQuarters(4 * (nWhole < 1 ? 1 : nWhole)) {}
    static constexpr CScale FromQuarters(int nQuarters) {
        CScale s;
        s.m_nQuarters = nQuarters < 4 ? 4 : nQuarters;
        return s;
    }
    // The scale that draws a device pixel ratio: a ratio between quarter
    // steps is rounded up, so nothing is drawn coarser than the screen shows.
    static CScale OfRatio(double dRatio);

    constexpr int Quarters() const { return m_nQuarters; }
    constexpr bool IsWhole() const { return m_nQuarters % 4 == 0; }
    // The whole scale at or above this one.
    constexpr int WholeAbove() const { return (m_nQuarters + 3) / 4; }
    constexpr double Ratio() const { return m_nQuarters / 4.0; }
    constexpr int Device(int x) const {
        return m_nQuarters % 4 == 0 ? x * (m_nQuarters / 4) : FloorDiv(x * m_nQuarters + 2, 4);
    }
    // The logical pixel whose block holds device pixel d.
    constexpr int Logical(int d) const {
        return m_nQuarters == 4 ? d : FloorDiv(4 * d + 1, m_nQuarters);
    }
    // The device pixels of a picture n logical pixels long: enough for the
    // widest run of n blocks, so a picture placed at any block covers them.
    constexpr int Span(int n) const { return -FloorDiv(-n * m_nQuarters, 4); }
    constexpr bool operator==(const CScale& o) const { return m_nQuarters == o.m_nQuarters; }
    constexpr bool operator!=(const CScale& o) const { return m_nQuarters != o.m_nQuarters; }

private:
    static constexpr int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    int m_nQuarters = 4;
};

// Along one side of a picture n logical pixels and w device pixels long,
// where logical pixel x lies: blocks counted from the near edge, the far half
// from the far edge, so a picture's edges are alike on both sides.
int PictureBlockStart(int x, int n, int w, CScale s);
int PictureBlockEnd(int x, int n, int w, CScale s);
// The logical pixel of such a picture that holds device pixel d.
int PictureLogical(int d, int n, int w, CScale s);

// Stands between a surface and memory it does not own: a window's pixels
// live in the toolkit's window buffer, which may move or be in use by the
// display, so every access is opened and closed. Open points the surface at
// the memory as it is now; it returns false when there is none to reach,
// and then nothing is read or written.
class CSurfaceGate {
public:
    virtual bool Open(CSurface& s, bool bWrite) = 0;
    virtual void Close(CSurface& s, bool bWrite) = 0;

protected:
    ~CSurfaceGate() = default;
};

// A block of 32-bit pixels, 0xAARRGGBB, rows top to bottom. Card pictures
// (bitmaps) and window contents are both surfaces. A surface has a scale:
// one logical pixel is a block of its pixels (CScale), so a picture or a
// window can be drawn at a screen's own resolution while every coordinate
// stays logical. A picture keeps its own device size wherever it is copied
// to: at a fractional scale it may reach one device pixel into the block
// after its last logical pixel. A surface owns its pixels, or views pixels that
// live elsewhere, rows Stride() pixels apart, behind a gate.
class CSurface {
public:
    CSurface() = default;
    // w x h pixels of the surface itself (device pixels).
    CSurface(int w, int h, COLORREF fill = RGB(255, 255, 255), CScale scale = 1);
    // Copies own their pixels; a moved-from surface is empty.
    CSurface(const CSurface& o);
    CSurface(CSurface&& o) noexcept;
    CSurface& operator=(const CSurface& o);
    CSurface& operator=(CSurface&& o) noexcept;

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    CScale Scale() const { return m_scale; }
    // Pixels from one row to the next.
    int Stride() const { return m_nStride; }
    // The size in logical pixels: the blocks that begin on the surface.
    int LogicalWidth() const { return m_scale.Logical(m_w); }
    int LogicalHeight() const { return m_scale.Logical(m_h); }
    // The device pixels of logical pixel (x, y) as a picture of this
    // surface's size has them: blocks counted from the near edge, so the
    // blocks of a picture's right and bottom edges are as wide as its left
    // and top ones.
    RECT PictureBlock(int x, int y) const;
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    COLORREF At(int x, int y) const { return *Ptr(x, y); }
    COLORREF& At(int x, int y) { return *Ptr(x, y); }
    uint32_t* Ptr(int x, int y) { return m_pBits + size_t(y) * size_t(m_nStride) + size_t(x); }
    const uint32_t* Ptr(int x, int y) const {
        return m_pBits + size_t(y) * size_t(m_nStride) + size_t(x);
    }
    uint32_t* Bits() { return m_pBits; }
    const uint32_t* Bits() const { return m_pBits; }

    // Resizes (in pixels of the surface), keeping the pixels of the common
    // area; new pixels take fill. The surface owns its pixels afterwards.
    void Resize(int w, int h, COLORREF fill);
    // Views w x h pixels at pBits, rows nStride pixels apart (null: none
    // yet, so nothing can be drawn until the gate finds some), at a scale.
    // Counters and the dirty rectangle stay.
    void View(uint32_t* pBits, int w, int h, int nStride, CScale scale);

    // The gate every access to a viewed surface goes through; null for a
    // surface that owns its pixels.
    CSurfaceGate* m_pGate = nullptr;
    // Pixels written through device contexts since the counter was reset.
    uint64_t m_nPixelsWritten = 0;
    // The same, over every surface of the process: pictures, windows, dialogs.
    static uint64_t TotalPixelsWritten();
    // Bounding rectangle (in pixels of the surface) of what was written
    // since the window last showed it.
    RECT m_rcDirty{};
    void MarkWritten(int l, int t, int r, int b);

private:
    int m_w = 0;
    int m_h = 0;
    CScale m_scale;
    int m_nStride = 0;
    uint32_t* m_pBits = nullptr;
    std::vector<uint32_t> m_px;
};

// Opens a surface's gate for the life of the object, when it has one.
class CSurfaceAccess {
public:
    CSurfaceAccess(CSurface* pSurface, bool bWrite);
    ~CSurfaceAccess();
    CSurfaceAccess(const CSurfaceAccess&) = delete;
    CSurfaceAccess& operator=(const CSurfaceAccess&) = delete;
    // Whether the surface's pixels can be reached.
    bool Ok() const { return m_bOk; }

private:
    CSurface* m_pSurface;
    bool m_bWrite;
    bool m_bOk;
    bool m_bOpened = false;
};

// A picture handed out by the card image library; null means no picture.
using HBITMAP = CSurface*;
void DeleteObject(HBITMAP h);

constexpr DWORD SRCCOPY = 0x00CC0020;

// How a copy maps target pixels to source pixels: window logical point
// (x, y) shows source logical point (x + dx, y + dy); at the same scale the
// source keeps its own device size, its logical point 0 placed at device
// pixel (ax, ay) of the target.
struct CCopyMap {
    int dx, dy;
    int ax, ay;
    // Whether target device pixel (X, Y) shows source pixel (X - ax, Y - ay);
    // otherwise each block takes the nearest pixels of the source's block.
    bool bAnchored;
};

// Drawing held back for one target surface and written out later, each pixel
// once: a fill or copy that a later one covers writes nothing there. Used
// for a window's surface, where a paint lays the background, then cards over
// it, then cards over those. Areas are in device pixels of the target.
class CDrawBatch {
public:
    explicit CDrawBatch(CSurface* pTarget);
    CDrawBatch(const CDrawBatch&) = delete;
    CDrawBatch& operator=(const CDrawBatch&) = delete;

    CSurface* Target() const { return m_pTarget; }
    bool IsEmpty() const { return m_ops.empty(); }
    // The most points a copy can leave showing what lies beneath.
    static constexpr int kMaxKeep = 12;
    // Operations held at most; the batch is written out before it would grow
    // past them, so drawing allocates nothing once the batch exists.
    static constexpr size_t kMaxOps = 256;

    // Starts an operation: a fill of colour c, or (pSrc set) a copy from
    // pSrc mapped as map says.
    void Begin(const CSurface* pSrc, COLORREF c, const CCopyMap& map);
    // Adds a part of the current operation's area (device pixels).
    void AddPart(const RECT& r);
    // Device rectangles of the current operation's area that show what lies
    // beneath.
    void Keep(const RECT* pKeep, int nKeep);
    // Writes everything held back onto the target and empties the batch.
    void Flush();

private:
    struct COp {
        const CSurface* pSrc;
        COLORREF c;
        CCopyMap map;
        uint32_t nFirst, nParts;
        RECT bounds;
        int nKeep;
        RECT keep[kMaxKeep];
    };
    // Whether the operation's parts hold the pixel, and whether it writes it.
    bool Covers(const COp& op, int x, int y) const;
    static bool Keeps(const COp& op, int x, int y);
    void Write(const COp& op, const RECT& r);
    // Writes r for the operation, except its kept pixels in r, which take
    // the pixel of the highest earlier operation that writes there.
    void WriteKeeping(size_t i, const RECT& r);
    // What the operations below i show in r, which i keeps.
    void WriteBeneath(size_t i, const RECT& r);
    // m_work minus r.
    void SubtractFromWork(const RECT& r);

    CSurface* m_pTarget;
    std::vector<COp> m_ops;
    std::vector<RECT> m_parts;
    std::vector<RECT> m_work, m_scratch;
};

// Draws on a surface: either a window's surface (window and paint contexts) or
// the bitmap selected into a memory context. Coordinates are logical; the
// viewport origin maps them to window pixels, and the surface's scale maps a
// window pixel to a block of its own pixels. A paint context also carries a
// clip region in window pixels; nothing is written outside its blocks or the
// surface.
class CDC {
public:
    CDC() = default;
    explicit CDC(CSurface* pTarget) : m_pSurface(pTarget) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC();

    // A memory context compatible with the screen: it draws on the shared
    // 1 x 1 stock surface until a bitmap is selected into it.
    BOOL CreateCompatibleDC(CDC* pRef);
    // Selects a bitmap into a memory context; returns the one selected before
    // (null for the default surface). Selecting null selects the default.
    HBITMAP SelectObject(HBITMAP hBitmap);

    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_org; }
    // Limits drawing to these window rectangles; an empty list means no limit.
    void SetClipRects(std::vector<RECT> rects) { m_clip = std::move(rects); }
    const std::vector<RECT>& ClipRects() const { return m_clip; }
    // Fills and copies go to the batch and reach the surface when it is
    // flushed; anything else flushes it first. The batch targets this
    // context's surface.
    void SetBatch(CDrawBatch* pBatch) { m_pBatch = pBatch; }

    // A pixel is the block of the surface at a logical point: reading gives
    // its top-left pixel, writing fills it.
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF c);
    BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD rop);
    // The same copy, except that the points at these offsets from (x, y)
    // keep the target's pixels (at most CDrawBatch::kMaxKeep of them).
    BOOL BitBltKeeping(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc,
                       const CPoint* pKeep, int nKeep);
    void FillSolidRect(const RECT* r, COLORREF c);
    // Outline with the default pen (black) and inside with the default brush
    // (white), from (l, t) to (r, b) exclusive.
    void Rectangle(int l, int t, int r, int b);
    // A one-pixel outline in colour c, from (l, t) to (r, b) exclusive.
    void FrameRect(int l, int t, int r, int b, COLORREF c);

    CSurface* Surface() const { return m_pSurface; }
    // Writes out what the batch holds, if there is one.
    void Flush() const;

private:
    // Calls f(r) for each part of the device rectangle that lies on the
    // surface and inside the clip's blocks.
    template <class F> void ForEachVisible(RECT dev, F f) const;
    void BatchVisible(RECT dev) const;
    // The device pixels of a window rectangle.
    RECT DeviceRect(const RECT& win) const;
    BOOL Copy(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, const CPoint* pKeep,
              int nKeep);

    bool InClip(int x, int y) const;

    CSurface* m_pSurface = nullptr;
    CDrawBatch* m_pBatch = nullptr;
    bool m_bMemory = false;
    CPoint m_org;
    std::vector<RECT> m_clip;
};
