// 32-bit pixel surfaces and the device contexts that draw on them.
#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A block of 32-bit pixels, 0xAARRGGBB, rows top to bottom. Card pictures
// (bitmaps) and window contents are both surfaces.
class CSurface {
public:
    CSurface() = default;
    CSurface(int w, int h, COLORREF fill = RGB(255, 255, 255));

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    COLORREF At(int x, int y) const { return m_px[size_t(y) * size_t(m_w) + size_t(x)]; }
    COLORREF& At(int x, int y) { return m_px[size_t(y) * size_t(m_w) + size_t(x)]; }
    uint32_t* Ptr(int x, int y) { return &m_px[size_t(y) * size_t(m_w) + size_t(x)]; }
    const uint32_t* Ptr(int x, int y) const { return &m_px[size_t(y) * size_t(m_w) + size_t(x)]; }
    uint32_t* Bits() { return m_px.data(); }
    const uint32_t* Bits() const { return m_px.data(); }

    // Resizes, keeping the pixels of the common area; new pixels take fill.
    void Resize(int w, int h, COLORREF fill);

    // Pixels written through device contexts since the counter was reset.
    uint64_t m_nPixelsWritten = 0;
    // Bounding rectangle of what was written since the window last showed it.
    RECT m_rcDirty{};
    void MarkWritten(int l, int t, int r, int b);

private:
    int m_w = 0;
    int m_h = 0;
    std::vector<uint32_t> m_px;
};

// A picture handed out by the card image library; null means no picture.
using HBITMAP = CSurface*;
void DeleteObject(HBITMAP h);

constexpr DWORD SRCCOPY = 0x00CC0020;

// Draws on a surface: either a window's surface (window and paint contexts) or
// the bitmap selected into a memory context. Coordinates are logical; the
// viewport origin maps them to device pixels. A paint context also carries a
// clip region in device pixels; nothing is written outside it or the surface.
class CDC {
public:
    CDC() = default;
    explicit CDC(CSurface* pTarget) : m_pSurface(pTarget) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context compatible with the screen: it draws on the shared
    // 1 x 1 stock surface until a bitmap is selected into it.
    BOOL CreateCompatibleDC(CDC* pRef);
    // Selects a bitmap into a memory context; returns the one selected before
    // (null for the default surface). Selecting null selects the default.
    HBITMAP SelectObject(HBITMAP hBitmap);

    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_org; }
    // Limits drawing to these device rectangles; an empty list means no limit.
    void SetClipRects(std::vector<RECT> rects) { m_clip = std::move(rects); }
    const std::vector<RECT>& ClipRects() const { return m_clip; }
    // A context drawing into a back buffer reads the pixels outside its clip
    // from the surface on screen, which the buffer does not hold.
    void SetReadThrough(const CSurface* pShown) { m_pReadThrough = pShown; }

    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF c);
    BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD rop);
    void FillSolidRect(const RECT* r, COLORREF c);
    // Outline with the default pen (black) and inside with the default brush
    // (white), from (l, t) to (r, b) exclusive.
    void Rectangle(int l, int t, int r, int b);
    // A one-pixel outline in colour c, from (l, t) to (r, b) exclusive.
    void FrameRect(int l, int t, int r, int b, COLORREF c);

    CSurface* Surface() const { return m_pSurface; }

private:
    // Calls f(dx0, dy0, dx1, dy1) for each part of the device rectangle that
    // lies on the surface and inside the clip.
    template <class F> void ForEachVisible(RECT dev, F f);

    bool InClip(int x, int y) const;

    CSurface* m_pSurface = nullptr;
    const CSurface* m_pReadThrough = nullptr;
    bool m_bMemory = false;
    CPoint m_org;
    std::vector<RECT> m_clip;
};
