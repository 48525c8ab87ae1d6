// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel surfaces and device contexts: pixel access, block copy, fills, and
// the batch that writes each window pixel once.
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counts device pixels over all surfaces; MarkWritten is where it grows. Copying or assigning a
// surface carries that surface's own count along but leaves this sum alone.
uint64_t g_nTotalWritten = 0;

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: {0,0,2,2}
// and {2,0,4,2} give false.
bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Scaled(const RECT& r, CScale s) {
    return RECT{s.Device(r.left), s.Device(r.top), s.Device(r.right), s.Device(r.bottom)};
}

// The source pixel that target device pixel X shows, along one axis, when
// each target block takes the nearest pixels of the source's block.
int NearestSource(int X, CScale sd, CScale ss, int d) {
    const int x = sd.Logical(X), off = X - sd.Device(x);
    const int bd = sd.Device(x + 1) - sd.Device(x), bs = ss.Device(x + d + 1) - ss.Device(x + d);
    return ss.Device(x + d) + off * bs / bd;
}

// Copies device rectangle d of the target as the map says.
void CopyDevice(CSurface& dst, const CSurface& src, const RECT& d, const CCopyMap& m) {
    if (m.bAnchored) {
        // memmove: a context may copy a surface onto itself.
        for (int y = d.top; y < d.bottom; ++y)
            std::memmove(dst.Ptr(d.left, y), src.Ptr(d.left - m.ax, y - m.ay),
                         size_t(d.right - d.left) * sizeof(uint32_t));
        return;
    }
    const CScale sd = dst.Scale(), ss = src.Scale();
    for (int y = d.top; y < d.bottom; ++y) {
        const int sy = std::min(NearestSource(y, sd, ss, m.dy), src.Height() - 1);
        uint32_t* p = dst.Ptr(d.left, y);
        for (int x = d.left; x < d.right; ++x)
            *p++ = src.At(std::min(NearestSource(x, sd, ss, m.dx), src.Width() - 1), sy);
    }
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// d is in device pixels, and must be non-empty and inside the surface: the first row is written
// with no check.
void FillDevice(CSurface& dst, const RECT& d, COLORREF c) {
    // One row by hand, the others copied from it: a block copy is several
    // times faster than a pixel loop.
    uint32_t* pFirst = dst.Ptr(d.left, d.top);
    std::fill(pFirst, pFirst + (d.right - d.left), c);
    for (int row = d.top + 1; row < d.bottom; ++row)
        std::memcpy(dst.Ptr(d.left, row), pFirst, size_t(d.right - d.left) * sizeof(uint32_t));
}

// The default picture of every memory context, shared as the desktop's stock
// bitmap is, so that making a context (once per card drawn) allocates nothing.
CSurface* StockBitmap() {
    // SelectObject recognises this surface by its address, so there must be exactly one for the
    // whole run.
    static CSurface s_stock(1, 1, RGB(255, 255, 255));
    return &s_stock;
}

} // namespace

CScale CScale::OfRatio(double dRatio) {
    return FromQuarters(int(std::ceil(dRatio * 4 - 0.04)));
}

CSurface::CSurface(int w, int h, COLORREF fill, CScale scale)
    : m_w(std::max(0, w)), m_h(std::max(0, h)), m_scale(scale), m_nStride(m_w),
      m_px(size_t(m_w) * size_t(m_h), fill) {
    m_pBits = m_px.data();
}

CSurface::CSurface(const CSurface& o)
    : m_nPixelsWritten(o.m_nPixelsWritten), m_rcDirty(o.m_rcDirty), m_w(o.m_w), m_h(o.m_h),
      m_scale(o.m_scale), m_nStride(o.m_w) {
    m_px.resize(size_t(m_w) * size_t(m_h));
    for (int y = 0; y < m_h && o.m_pBits; ++y)
        std::memcpy(&m_px[size_t(y) * size_t(m_w)], o.Ptr(0, y), size_t(m_w) * sizeof(uint32_t));
    m_pBits = m_px.data(); // the copy owns its pixels, so it has no gate
}

CSurface::CSurface(CSurface&& o) noexcept
    : m_pGate(o.m_pGate), m_nPixelsWritten(o.m_nPixelsWritten), m_rcDirty(o.m_rcDirty), m_w(o.m_w),
      m_h(o.m_h), m_scale(o.m_scale), m_nStride(o.m_nStride), m_pBits(o.m_pBits),
      m_px(std::move(o.m_px)) {
    o.m_w = o.m_h = o.m_nStride = 0;
    o.m_pBits = nullptr;
    o.m_px.clear();
}

CSurface& CSurface::operator=(const CSurface& o) {
    // The temporary copy is finished before the target changes, so a failed allocation leaves the
    // target as it was. The copy has no gate, so the target loses its own.
    if (this != &o)
        *this = CSurface(o);
    return *this;
}

CSurface& CSurface::operator=(CSurface&& o) noexcept {
    if (this == &o)
        return *this;
    m_pGate = o.m_pGate;
    m_nPixelsWritten = o.m_nPixelsWritten;
    m_rcDirty = o.m_rcDirty;
    m_w = o.m_w;
    m_h = o.m_h;
    m_scale = o.m_scale;
    m_nStride = o.m_nStride;
    m_pBits = o.m_pBits;
    m_px = std::move(o.m_px);
    o.m_w = o.m_h = o.m_nStride = 0;
    o.m_pBits = nullptr;
    o.m_px.clear();
    return *this;
}

// Keeps the top left part common to both sizes and gives the rest the fill colour. The scale, the
// counter and the dirty rectangle stay as they are.
void CSurface::Resize(int w, int h, COLORREF fill) {
    w = std::max(0, w);
    h = std::max(0, h);
    // An equal size is enough to stop only when the surface owns its pixels. A view of that size
    // goes on and is copied into memory of its own.
    if (w == m_w && h == m_h && m_pBits == m_px.data())
        return;
    std::vector<uint32_t> px(size_t(w) * size_t(h), fill);
    // With no common column there is nothing to keep, nor any row to point into.
    const int cw = m_pBits ? std::min(w, m_w) : 0, ch = cw > 0 ? std::min(h, m_h) : 0;
    for (int y = 0; y < ch; ++y)
        std::memcpy(&px[size_t(y) * size_t(w)], Ptr(0, y), size_t(cw) * sizeof(uint32_t));
    // The swap has to follow the row copies, since Ptr reads through the old pointer and stride.
    m_px.swap(px);
    m_w = w;
    m_h = h;
    m_nStride = w;
    m_pBits = m_px.data();
}

int PictureBlockStart(int x, int n, int w, CScale s) {
    return 2 * x < n ? s.Device(x) : w - s.Device(n - x);
}

int PictureBlockEnd(int x, int n, int w, CScale s) {
    return 2 * x < n ? s.Device(x + 1) : w - s.Device(n - 1 - x);
}

int PictureLogical(int d, int n, int w, CScale s) {
    return 2 * d < w ? s.Logical(d) : n - 1 - s.Logical(w - 1 - d);
}

RECT CSurface::PictureBlock(int x, int y) const {
    const int lw = LogicalWidth(), lh = LogicalHeight();
    return RECT{PictureBlockStart(x, lw, m_w, m_scale), PictureBlockStart(y, lh, m_h, m_scale),
                PictureBlockEnd(x, lw, m_w, m_scale), PictureBlockEnd(y, lh, m_h, m_scale)};
}

void CSurface::View(uint32_t* pBits, int w, int h, int nStride, CScale scale) {
    m_px = std::vector<uint32_t>();
    m_pBits = pBits;
    m_w = std::max(0, w);
    m_h = std::max(0, h);
    m_nStride = std::max(m_w, nStride);
    m_scale = scale;
}

CSurfaceAccess::CSurfaceAccess(CSurface* pSurface, bool bWrite)
    : m_pSurface(pSurface), m_bWrite(bWrite), m_bOk(pSurface != nullptr) {
    if (m_bOk && pSurface->m_pGate) {
        // m_bOpened is set whatever Open answers, so the destructor calls Close even after a
        // refusal.
        m_bOk = pSurface->m_pGate->Open(*pSurface, bWrite);
        m_bOpened = true;
    }
    // Tested after Open, so a gate can supply the pixels while it opens. A null surface has
    // already failed and is not touched here.
    m_bOk = m_bOk && pSurface->Bits() != nullptr;
}

CSurfaceAccess::~CSurfaceAccess() {
    if (m_bOpened)
        m_pSurface->m_pGate->Close(*m_pSurface, m_bWrite);
}

uint64_t CSurface::TotalPixelsWritten() {
    return g_nTotalWritten;
}

// Takes device pixels with r and b exclusive; r must not be less than l, nor b less than t, as the
// differences become unsigned. The dirty rectangle is a bounding box: marking {0,0,1,1} and
// {9,9,10,10} counts 2 pixels but yields {0,0,10,10}.
void CSurface::MarkWritten(int l, int t, int r, int b) {
    const uint64_t n = uint64_t(r - l) * uint64_t(b - t);
    m_nPixelsWritten += n;
    g_nTotalWritten += n;
    // An empty rectangle is replaced, not joined: its zero corner would stretch the box to the
    // origin.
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

CDrawBatch::CDrawBatch(CSurface* pTarget) : m_pTarget(pTarget) {
    m_ops.reserve(kMaxOps);
    m_parts.reserve(4 * kMaxOps);
    m_work.reserve(4 * kMaxOps);
    m_scratch.reserve(4 * kMaxOps);
}

void CDrawBatch::Begin(const CSurface* pSrc, COLORREF c, const CCopyMap& map) {
    if (m_ops.size() == kMaxOps)
        Flush();
    m_ops.push_back(COp{pSrc, c, map, uint32_t(m_parts.size()), 0, RECT{}, 0, {}});
}

void CDrawBatch::AddPart(const RECT& r) {
    COp& op = m_ops.back();
    m_parts.push_back(r);
    op.bounds =
        op.nParts++ == 0
            ? r
            : RECT{std::min(op.bounds.left, r.left), std::min(op.bounds.top, r.top),
                   std::max(op.bounds.right, r.right), std::max(op.bounds.bottom, r.bottom)};
}

void CDrawBatch::Keep(const RECT* pKeep, int nKeep) {
    COp& op = m_ops.back();
    for (int i = 0; i < nKeep && op.nKeep < kMaxKeep; ++i) {
        for (uint32_t q = 0; q < op.nParts; ++q) {
            if (Overlaps(m_parts[op.nFirst + q], pKeep[i])) {
                op.keep[op.nKeep++] = pKeep[i];
                break;
            }
        }
    }
}

bool CDrawBatch::Covers(const COp& op, int x, int y) const {
    if (!Contains(op.bounds, x, y))
        return false;
    for (uint32_t q = 0; q < op.nParts; ++q)
        if (Contains(m_parts[op.nFirst + q], x, y))
            return true;
    return false;
}

bool CDrawBatch::Keeps(const COp& op, int x, int y) {
    for (int k = 0; k < op.nKeep; ++k)
        if (Contains(op.keep[k], x, y))
            return true;
    return false;
}

// Splits every rectangle that r touches into at most four pieces that do not overlap. Taking
// {2,3,5,6} from {0,0,10,10} leaves {0,0,10,3}, {0,6,10,10}, {0,3,2,6} and {5,3,10,6}: 91 pixels,
// which is 100 less 9.
void CDrawBatch::SubtractFromWork(const RECT& r) {
    m_scratch.clear();
    for (const RECT& w : m_work) {
        if (!Overlaps(w, r)) {
            m_scratch.push_back(w);
            continue;
        }
        // What is left of w: the bands above and below r, then left and right of it.
        if (w.top < r.top)
            m_scratch.push_back(RECT{w.left, w.top, w.right, r.top});
        if (r.bottom < w.bottom)
            m_scratch.push_back(RECT{w.left, r.bottom, w.right, w.bottom});
        // The side pieces span only the rows shared with r; the bands already hold the others.
        const int t = std::max(w.top, r.top), b = std::min(w.bottom, r.bottom);
        if (w.left < r.left)
            m_scratch.push_back(RECT{w.left, t, r.left, b});
        if (r.right < w.right)
            m_scratch.push_back(RECT{r.right, t, w.right, b});
    }
    m_work.swap(m_scratch);
}

void CDrawBatch::Write(const COp& op, const RECT& d) {
    CSurface& dst = *m_pTarget;
    if (op.pSrc)
        CopyDevice(dst, *op.pSrc, d, op.map);
    else
        FillDevice(dst, d, op.c);
    dst.MarkWritten(d.left, d.top, d.right, d.bottom);
}

void CDrawBatch::WriteBeneath(size_t i, const RECT& r) {
    // At a whole scale every area is made of whole blocks, and so is r: one
    // pixel tells for all of it. At a fractional one, pixel by pixel (a
    // dozen small corners a card).
    const bool bUniform = m_pTarget->Scale().IsWhole();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            for (size_t j = i; j-- > 0;) {
                if (Covers(m_ops[j], x, y) && !Keeps(m_ops[j], x, y)) {
                    Write(m_ops[j], bUniform ? r : RECT{x, y, x + 1, y + 1});
                    break;
                }
            }
            if (bUniform)
                return;
        }
    }
}

void CDrawBatch::WriteKeeping(size_t i, const RECT& r) {
    const COp& op = m_ops[i];
    RECT kept[kMaxKeep];
    int n = 0;
    for (int k = 0; k < op.nKeep; ++k)
        if (IntersectRect(&kept[n], &op.keep[k], &r))
            ++n;
    if (n == 0) {
        Write(op, r);
        return;
    }
    // r less the kept rectangles, in bands: the kept rectangles never
    // overlap one another, and each row of r is cut at their edges.
    int y = r.top;
    while (y < r.bottom) {
        // The band runs to the next top or bottom edge of a kept rectangle.
        int yEnd = r.bottom;
        for (int k = 0; k < n; ++k) {
            if (kept[k].top > y)
                yEnd = std::min(yEnd, int(kept[k].top));
            else if (kept[k].bottom > y)
                yEnd = std::min(yEnd, int(kept[k].bottom));
        }
        int x = r.left;
        while (x < r.right) {
            // The next kept rectangle in this band at or after x.
            int best = -1;
            for (int k = 0; k < n; ++k)
                if (kept[k].top <= y && kept[k].bottom > y && kept[k].right > x &&
                    (best < 0 || kept[k].left < kept[best].left))
                    best = k;
            const int xKeep = best < 0 ? int(r.right) : std::max(x, int(kept[best].left));
            if (x < xKeep)
                Write(op, RECT{x, y, xKeep, yEnd});
            if (best < 0)
                break;
            WriteBeneath(i, RECT{xKeep, y, kept[best].right, yEnd});
            x = kept[best].right;
        }
        y = yEnd;
    }
}

void CDrawBatch::Flush() {
    // Each operation writes what no later one covers: its parts less every
    // later operation's parts. At its kept points the highest earlier
    // operation that writes there shows instead.
    const size_t n = m_ops.size();
    if (n == 0)
        return;
    // One access spans the whole batch, so a gate opens and closes once per flush.
    CSurfaceAccess access(m_pTarget, true);
    for (size_t i = 0; i < n && access.Ok(); ++i) {
        const COp& op = m_ops[i];
        // Parts of one operation are not subtracted from each other, so pixels are written once
        // only if those parts do not overlap.
        m_work.assign(m_parts.begin() + op.nFirst, m_parts.begin() + op.nFirst + op.nParts);
        for (size_t j = i + 1; j < n && !m_work.empty(); ++j) {
            const COp& later = m_ops[j];
            if (!Overlaps(later.bounds, op.bounds))
                continue;
            for (uint32_t q = 0; q < later.nParts; ++q)
                SubtractFromWork(m_parts[later.nFirst + q]);
        }
        for (const RECT& r : m_work)
            WriteKeeping(i, r);
    }
    // Both lists go together, since nFirst is an index into m_parts. This happens even if access
    // failed: the queued drawing is then dropped.
    m_ops.clear();
    m_parts.clear();
}

CDC::~CDC() {
    Flush();
}

void CDC::Flush() const {
    if (m_pBatch)
        m_pBatch->Flush();
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    m_pSurface = StockBitmap();
    m_bMemory = true;
    return TRUE;
}

// Null stands for the stock bitmap both ways, so handing back the returned value restores the
// earlier state.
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

// Affects later calls only; queued entries already hold window coordinates.
CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = m_org;
    m_org = CPoint(x, y);
    return old;
}

RECT CDC::DeviceRect(const RECT& win) const {
    return Scaled(win, m_pSurface->Scale());
}

template <class F> void CDC::ForEachVisible(RECT dev, F f) const {
    if (!m_pSurface)
        return;
    RECT surf{0, 0, m_pSurface->Width(), m_pSurface->Height()}, r;
    if (!IntersectRect(&r, &dev, &surf))
        return;
    if (m_clip.empty()) {
        f(r);
        return;
    }
    for (const RECT& c : m_clip) {
        RECT part;
        const RECT dc = DeviceRect(c);
        if (IntersectRect(&part, &r, &dc))
            f(part);
    }
}

// The visible parts of a device rectangle join the batch's current entry.
void CDC::BatchVisible(RECT dev) const {
    ForEachVisible(dev, [&](const RECT& r) { m_pBatch->AddPart(r); });
}

COLORREF CDC::GetPixel(int x, int y) const {
    Flush();
    CSurfaceAccess access(m_pSurface, false);
    x += m_org.x;
    y += m_org.y;
    if (!access.Ok() || x < 0 || y < 0 || x >= m_pSurface->LogicalWidth() ||
        y >= m_pSurface->LogicalHeight())
        return 0xFFFFFFFFu;
    const CScale s = m_pSurface->Scale();
    return m_pSurface->At(s.Device(x), s.Device(y));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    Flush();
    CSurfaceAccess access(m_pSurface, true);
    x += m_org.x;
    y += m_org.y;
    if (access.Ok() && x >= 0 && y >= 0 && x < m_pSurface->LogicalWidth() &&
        y < m_pSurface->LogicalHeight() && InClip(x, y)) {
        RECT d = DeviceRect(RECT{x, y, x + 1, y + 1});
        d.right = std::min<int32_t>(d.right, m_pSurface->Width());
        d.bottom = std::min<int32_t>(d.bottom, m_pSurface->Height());
        FillDevice(*m_pSurface, d, c);
        m_pSurface->MarkWritten(d.left, d.top, d.right, d.bottom);
    }
    return c;
}

// The raster operation is ignored; the result is a plain copy.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, DWORD) {
    return Copy(x, y, w, h, pSrc, xSrc, ySrc, nullptr, 0);
}

BOOL CDC::BitBltKeeping(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc,
                        const CPoint* pKeep, int nKeep) {
    return Copy(x, y, w, h, pSrc, xSrc, ySrc, pKeep, std::min(nKeep, CDrawBatch::kMaxKeep));
}

BOOL CDC::Copy(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, const CPoint* pKeep,
               int nKeep) {
    if (!pSrc || !pSrc->m_pSurface || w <= 0 || h <= 0 || !m_pSurface)
        return FALSE;
    const CSurface& src = *pSrc->m_pSurface;
    xSrc += pSrc->m_org.x;
    ySrc += pSrc->m_org.y;
    // Limit the copy to the part of the source that exists.
    const int slw = src.LogicalWidth(), slh = src.LogicalHeight();
    int sx0 = std::max(xSrc, 0), sy0 = std::max(ySrc, 0);
    int sx1 = std::min(xSrc + w, slw), sy1 = std::min(ySrc + h, slh);
    if (sx0 >= sx1 || sy0 >= sy1)
        return TRUE;
    const int x0 = x + m_org.x, y0 = y + m_org.y;
    const CScale sd = m_pSurface->Scale(), ss = src.Scale();
    CCopyMap map{xSrc - x0, ySrc - y0, 0, 0, false};
    RECT dev;
    // At the same scale, and not within one surface at a fractional scale
    // (where the blocks of source and target would not line up), the source
    // keeps its device size: a picture is the same size wherever it lands.
    map.bAnchored = sd == ss && (sd.IsWhole() || &src != m_pSurface);
    if (map.bAnchored) {
        map.ax = sd.Device(-map.dx);
        map.ay = sd.Device(-map.dy);
        dev = RECT{map.ax + ss.Device(sx0), map.ay + ss.Device(sy0),
                   map.ax + (sx1 == slw ? src.Width() : ss.Device(sx1)),
                   map.ay + (sy1 == slh ? src.Height() : ss.Device(sy1))};
    } else {
        dev = DeviceRect(RECT{sx0 - map.dx, sy0 - map.dy, sx1 - map.dx, sy1 - map.dy});
    }
    // Kept points: in a picture's own blocks where it keeps its size at a
    // fractional scale, else in the target's (at a whole scale the two are
    // the same blocks).
    RECT keep[CDrawBatch::kMaxKeep];
    for (int i = 0; i < nKeep; ++i) {
        const int kx = x0 + pKeep[i].x, ky = y0 + pKeep[i].y;
        if (map.bAnchored && !sd.IsWhole()) {
            const RECT b = src.PictureBlock(kx + map.dx, ky + map.dy);
            keep[i] = RECT{b.left + map.ax, b.top + map.ay, b.right + map.ax, b.bottom + map.ay};
        } else {
            keep[i] = DeviceRect(RECT{kx, ky, kx + 1, ky + 1});
        }
    }
    if (m_pBatch && &src != m_pSurface) {
        m_pBatch->Begin(&src, 0, map);
        BatchVisible(dev);
        m_pBatch->Keep(keep, nKeep);
        return TRUE;
    }
    Flush();
    // A copy within one surface opens it once, for writing.
    CSurfaceAccess write(m_pSurface, true);
    CSurfaceAccess read(&src == m_pSurface ? nullptr : pSrc->m_pSurface, false);
    if (!write.Ok() || (&src != m_pSurface && !read.Ok()))
        return TRUE;
    CSurface& dst = *m_pSurface;
    const RECT surf{0, 0, dst.Width(), dst.Height()};
    // Kept points: their pixels are put back after the copy, so the target
    // looks as if they had never been written.
    static std::vector<uint32_t> s_saved;
    s_saved.clear();
    for (int i = 0; i < nKeep; ++i)
        if (IntersectRect(&keep[i], &keep[i], &surf))
            for (int yy = keep[i].top; yy < keep[i].bottom; ++yy)
                s_saved.insert(s_saved.end(), dst.Ptr(keep[i].left, yy),
                               dst.Ptr(keep[i].right, yy));
        else
            keep[i] = RECT{};
    ForEachVisible(dev, [&](const RECT& d) {
        CopyDevice(dst, src, d, map);
        dst.MarkWritten(d.left, d.top, d.right, d.bottom);
    });
    size_t n = 0;
    for (int i = 0; i < nKeep; ++i) {
        const size_t cols = size_t(keep[i].right - keep[i].left);
        for (int yy = keep[i].top; yy < keep[i].bottom; ++yy, n += cols)
            std::memcpy(dst.Ptr(keep[i].left, yy), &s_saved[n], cols * sizeof(uint32_t));
    }
    return TRUE;
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c) {
    if (!m_pSurface)
        return;
    const RECT dev = DeviceRect(
        RECT{rc->left + m_org.x, rc->top + m_org.y, rc->right + m_org.x, rc->bottom + m_org.y});
    if (m_pBatch) {
        m_pBatch->Begin(nullptr, c, CCopyMap{});
        BatchVisible(dev);
        return;
    }
    CSurface* dst = m_pSurface;
    CSurfaceAccess access(dst, true);
    if (!access.Ok())
        return;
    ForEachVisible(dev, [&](const RECT& d) {
        FillDevice(*dst, d, c);
        dst->MarkWritten(d.left, d.top, d.right, d.bottom);
    });
}

void CDC::FrameRect(int l, int t, int r, int b, COLORREF c) {
    if (l >= r || t >= b)
        return;
    // Right and bottom are exclusive, so the last edges lie at r - 1 and b - 1.
    RECT edges[4] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
    for (const RECT& e : edges)
        FillSolidRect(&e, c);
}

void CDC::Rectangle(int l, int t, int r, int b) {
    // Leaves a one-pixel border for the frame: (0,0,4,3) fills {1,1,3,2}. At 2 by 2 the inside is
    // empty and only the frame shows.
    RECT inside{l + 1, t + 1, r - 1, b - 1};
    FillSolidRect(&inside, RGB(255, 255, 255));
    FrameRect(l, t, r, b, RGB(0, 0, 0));
}
