// Pixel surfaces and device contexts: pixel access, block copy, fills.
#include "raster.h"

#include <algorithm>
#include <cstring>

CSurface::CSurface(int w, int h, COLORREF fill)
    : m_w(std::max(0, w)), m_h(std::max(0, h)), m_px(size_t(m_w) * size_t(m_h), fill) {}

void CSurface::Resize(int w, int h, COLORREF fill) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == m_w && h == m_h)
        return;
    std::vector<uint32_t> px(size_t(w) * size_t(h), fill);
    // With no common column there is nothing to keep, nor any row to point into.
    const int cw = std::min(w, m_w), ch = cw > 0 ? std::min(h, m_h) : 0;
    for (int y = 0; y < ch; ++y)
        std::memcpy(&px[size_t(y) * size_t(w)], &m_px[size_t(y) * size_t(m_w)],
                    size_t(cw) * sizeof(uint32_t));
    m_px.swap(px);
    m_w = w;
    m_h = h;
}

void CSurface::MarkWritten(int l, int t, int r, int b) {
    m_nPixelsWritten += uint64_t(r - l) * uint64_t(b - t);
    if (IsRectEmpty(&m_rcDirty)) {
        m_rcDirty = RECT{l, t, r, b};
        return;
    }
    m_rcDirty = RECT{std::min(m_rcDirty.left, l), std::min(m_rcDirty.top, t),
                     std::max(m_rcDirty.right, r), std::max(m_rcDirty.bottom, b)};
}

void DeleteObject(HBITMAP h) {
    delete h;
}

namespace {

// The default picture of every memory context, shared as the desktop's stock
// bitmap is, so that making a context (once per card drawn) allocates nothing.
CSurface* StockBitmap() {
    static CSurface s_stock(1, 1, RGB(255, 255, 255));
    return &s_stock;
}

} // namespace

BOOL CDC::CreateCompatibleDC(CDC*) {
    m_pSurface = StockBitmap();
    m_bMemory = true;
    return TRUE;
}

HBITMAP CDC::SelectObject(HBITMAP hBitmap) {
    HBITMAP old = (m_pSurface == StockBitmap()) ? nullptr : m_pSurface;
    m_pSurface = hBitmap ? hBitmap : StockBitmap();
    return old;
}

bool CDC::InClip(int x, int y) const {
    if (m_clip.empty())
        return true;
    for (const RECT& c : m_clip)
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
            return true;
    return false;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = m_org;
    m_org = CPoint(x, y);
    return old;
}

template <class F> void CDC::ForEachVisible(RECT dev, F f) {
    if (!m_pSurface)
        return;
    RECT surf{0, 0, m_pSurface->Width(), m_pSurface->Height()}, r;
    if (!IntersectRect(&r, &dev, &surf))
        return;
    if (m_clip.empty()) {
        f(r.left, r.top, r.right, r.bottom);
        return;
    }
    for (const RECT& c : m_clip) {
        RECT part;
        if (IntersectRect(&part, &r, &c))
            f(part.left, part.top, part.right, part.bottom);
    }
}

COLORREF CDC::GetPixel(int x, int y) const {
    x += m_org.x;
    y += m_org.y;
    const CSurface* pFrom = m_pSurface;
    if (m_pReadThrough && !InClip(x, y))
        pFrom = m_pReadThrough;
    if (!pFrom || !pFrom->Contains(x, y))
        return 0xFFFFFFFFu;
    return pFrom->At(x, y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    x += m_org.x;
    y += m_org.y;
    // Card corners are written twelve at a time into a card's picture: keep
    // that path free of the clip walk.
    if (m_pSurface && m_pSurface->Contains(x, y) && InClip(x, y)) {
        m_pSurface->At(x, y) = c;
        m_pSurface->MarkWritten(x, y, x + 1, y + 1);
    }
    return c;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD) {
    if (!pSrc || !pSrc->m_pSurface || w <= 0 || h <= 0)
        return FALSE;
    const CSurface& src = *pSrc->m_pSurface;
    xSrc += pSrc->m_org.x;
    ySrc += pSrc->m_org.y;
    // Limit the copy to the part of the source that exists.
    int sx0 = std::max(xSrc, 0), sy0 = std::max(ySrc, 0);
    int sx1 = std::min(xSrc + w, src.Width()), sy1 = std::min(ySrc + h, src.Height());
    if (sx0 >= sx1 || sy0 >= sy1)
        return TRUE;
    const int dx = x + m_org.x - xSrc, dy = y + m_org.y - ySrc; // source to device
    RECT dev{sx0 + dx, sy0 + dy, sx1 + dx, sy1 + dy};
    CSurface* dst = m_pSurface;
    ForEachVisible(dev, [&](int l, int t, int r, int b) {
        for (int row = t; row < b; ++row)
            std::memmove(dst->Ptr(l, row), src.Ptr(l - dx, row - dy),
                         size_t(r - l) * sizeof(uint32_t));
        dst->MarkWritten(l, t, r, b);
    });
    return TRUE;
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c) {
    RECT dev{rc->left + m_org.x, rc->top + m_org.y, rc->right + m_org.x, rc->bottom + m_org.y};
    CSurface* dst = m_pSurface;
    ForEachVisible(dev, [&](int l, int t, int r, int b) {
        // One row by hand, the others copied from it: a block copy is several
        // times faster than a pixel loop.
        uint32_t* pFirst = dst->Ptr(l, t);
        std::fill(pFirst, pFirst + (r - l), c);
        for (int row = t + 1; row < b; ++row)
            std::memcpy(dst->Ptr(l, row), pFirst, size_t(r - l) * sizeof(uint32_t));
        dst->MarkWritten(l, t, r, b);
    });
}

void CDC::FrameRect(int l, int t, int r, int b, COLORREF c) {
    if (l >= r || t >= b)
        return;
    RECT edges[4] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
    for (const RECT& e : edges)
        FillSolidRect(&e, c);
}

void CDC::Rectangle(int l, int t, int r, int b) {
    RECT inside{l + 1, t + 1, r - 1, b - 1};
    FillSolidRect(&inside, RGB(255, 255, 255));
    FrameRect(l, t, r, b, RGB(0, 0, 0));
}
