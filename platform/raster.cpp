// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel surfaces and device contexts: pixel access, block copy, fills, and
// the batch that writes each window pixel once.
#include "raster.h"

#include <algorithm>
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

// Turns logical pixels into device pixels. At scale 2, {1,2,3,4} becomes {2,4,6,8}; neighbouring
// rectangles still meet without a gap.
RECT Scaled(const RECT& r, int s) {
    return RECT{r.left * s, r.top * s, r.right * s, r.bottom * s};
}

// Copies window rectangle r of a copy whose window point (x, y) shows source
// logical point (x + dx, y + dy), block by block at both scales.
void CopyScaled(CSurface& dst, const CSurface& src, const RECT& r, int dx, int dy) {
    const int sd = dst.Scale(), ss = src.Scale();
    const RECT d = Scaled(r, sd);
    if (ss == sd) {
        // dx and dy are logical, while rows are addressed in device pixels, hence the factor.
        const int ox = dx * sd, oy = dy * sd;
        // memmove: a context may copy a surface onto itself.
        for (int y = d.top; y < d.bottom; ++y)
            std::memmove(dst.Ptr(d.left, y), src.Ptr(d.left + ox, y + oy),
                         size_t(d.right - d.left) * sizeof(uint32_t));
        return;
    }
    // Another scale: each target pixel takes the nearest source pixel.
    for (int y = d.top; y < d.bottom; ++y) {
        // The first term finds the source block, the second the row inside it. With sd = 2, ss =
        // 3, dy = 0 and y = 5 this is 2 * 3 + 1 * 3 / 2 = 7. The division rounds down, so the
        // second term stays below ss and never reaches the next block.
        const int sy = (y / sd + dy) * ss + (y % sd) * ss / sd;
        uint32_t* p = dst.Ptr(d.left, y);
        for (int x = d.left; x < d.right; ++x)
            *p++ = src.At((x / sd + dx) * ss + (x % sd) * ss / sd, sy);
    }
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

// The size is in device pixels. Negative sizes become 0 and the scale is at least 1. The stride
// and the pixel vector are computed from m_w and m_h, so the class must declare those two first.
CSurface::CSurface(int w, int h, COLORREF fill, int scale)
    : m_w(std::max(0, w)), m_h(std::max(0, h)), m_nScale(std::max(1, scale)), m_nStride(m_w),
      m_px(size_t(m_w) * size_t(m_h), fill) {
    m_pBits = m_px.data();
}

// Copies row by row because the source's stride may exceed its width. The copy is packed: a view 3
// wide with stride 4 becomes rows of 3.
CSurface::CSurface(const CSurface& o)
    : m_nPixelsWritten(o.m_nPixelsWritten), m_rcDirty(o.m_rcDirty), m_w(o.m_w), m_h(o.m_h),
      m_nScale(o.m_nScale), m_nStride(o.m_w) {
    m_px.resize(size_t(m_w) * size_t(m_h));
    for (int y = 0; y < m_h && o.m_pBits; ++y)
        std::memcpy(&m_px[size_t(y) * size_t(m_w)], o.Ptr(0, y), size_t(m_w) * sizeof(uint32_t));
    m_pBits = m_px.data(); // the copy owns its pixels, so it has no gate
}

// Moving a vector keeps its buffer where it is, so the copied m_pBits stays valid in the new
// surface. For a view it goes on pointing at the outside memory. The source ends with zero size
// and no pixels.
CSurface::CSurface(CSurface&& o) noexcept
    : m_pGate(o.m_pGate), m_nPixelsWritten(o.m_nPixelsWritten), m_rcDirty(o.m_rcDirty), m_w(o.m_w),
      m_h(o.m_h), m_nScale(o.m_nScale), m_nStride(o.m_nStride), m_pBits(o.m_pBits),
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
    // Without this test, a move onto itself would end in the clearing below and lose the pixels.
    if (this == &o)
        return *this;
    m_pGate = o.m_pGate;
    m_nPixelsWritten = o.m_nPixelsWritten;
    m_rcDirty = o.m_rcDirty;
    m_w = o.m_w;
    m_h = o.m_h;
    m_nScale = o.m_nScale;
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

// The surface only points at pBits, which must stay valid as long as it is used. The stride counts
// pixels and is raised to the width if smaller. Assigning a new vector releases the old buffer,
// which clear() would keep.
void CSurface::View(uint32_t* pBits, int w, int h, int nStride, int scale) {
    m_px = std::vector<uint32_t>();
    m_pBits = pBits;
    m_w = std::max(0, w);
    m_h = std::max(0, h);
    m_nStride = std::max(m_w, nStride);
    m_nScale = std::max(1, scale);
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

// Starts an entry without parts; a null pSrc means a fill with c. The parts of an entry lie in a
// row from nFirst, so its AddPart calls must come before the next Begin. The source is read only
// in Flush and has to live until then.
void CDrawBatch::Begin(const CSurface* pSrc, COLORREF c, int dx, int dy) {
    if (m_ops.size() == kMaxOps)
        Flush();
    m_ops.push_back(COp{pSrc, c, dx, dy, uint32_t(m_parts.size()), 0, RECT{}, 0, {}});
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

// Call it after the entry's parts are added: points outside them are dropped, as the entry writes
// nothing there. Points beyond kMaxKeep are dropped too.
void CDrawBatch::Keep(const CPoint* pKeep, int nKeep) {
    COp& op = m_ops.back();
    for (int i = 0; i < nKeep && op.nKeep < kMaxKeep; ++i)
        if (Covers(op, pKeep[i]))
            op.keep[op.nKeep++] = pKeep[i];
}

// Tests the parts and not the bounds, because clipping can leave gaps between parts.
bool CDrawBatch::Covers(const COp& op, const CPoint& p) const {
    for (uint32_t q = 0; q < op.nParts; ++q) {
        const RECT& r = m_parts[op.nFirst + q];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return true;
    }
    return false;
}

bool CDrawBatch::Keeps(const COp& op, const CPoint& p) {
    for (int k = 0; k < op.nKeep; ++k)
        if (op.keep[k] == p)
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

void CDrawBatch::Write(const COp& op, const RECT& r) {
    CSurface& dst = *m_pTarget;
    const RECT d = Scaled(r, dst.Scale());
    if (op.pSrc)
        CopyScaled(dst, *op.pSrc, r, op.dx, op.dy);
    else
        FillDevice(dst, d, op.c);
    dst.MarkWritten(d.left, d.top, d.right, d.bottom);
}

// Writes r in strips around the kept points. For r = {0,0,4,3} and a point at (1,1) the operation
// writes {0,0,4,1}, {0,1,1,2}, {2,1,4,2} and {0,2,4,3}.
void CDrawBatch::WriteKeeping(size_t i, const RECT& r) {
    const COp& op = m_ops[i];
    // The kept points in r, by row and then column.
    CPoint kept[kMaxKeep];
    int n = 0;
    for (int k = 0; k < op.nKeep; ++k) {
        const CPoint& p = op.keep[k];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            kept[n++] = p;
    }
    for (int k = 1; k < n; ++k) // a dozen points at most
        for (int j = k; j > 0 && (kept[j].y < kept[j - 1].y ||
                                  (kept[j].y == kept[j - 1].y && kept[j].x < kept[j - 1].x));
             --j)
            std::swap(kept[j], kept[j - 1]);
    int y = r.top;
    for (int k = 0; k < n;) {
        const int row = kept[k].y;
        if (y < row)
            Write(op, RECT{r.left, y, r.right, row});
        int x = r.left;
        for (; k < n && kept[k].y == row; ++k) {
            if (x < kept[k].x)
                Write(op, RECT{x, row, kept[k].x, row + 1});
            x = kept[k].x + 1;
            // What shows there is the highest earlier operation that writes it.
            for (size_t j = i; j-- > 0;) {
                // The earlier operation had this pixel subtracted from its own work because
                // operation i covers it, so it is written here. If none qualifies, the target's
                // pixel stays untouched.
                if (Covers(m_ops[j], kept[k]) && !Keeps(m_ops[j], kept[k])) {
                    Write(m_ops[j], RECT{kept[k].x, row, kept[k].x + 1, row + 1});
                    break;
                }
            }
        }
        if (x < r.right)
            Write(op, RECT{x, row, r.right, row + 1});
        y = row + 1;
    }
    if (y < r.bottom)
        Write(op, RECT{r.left, y, r.right, r.bottom});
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

// Calls f with non-empty logical rectangles, cut to the surface and then to each clip rectangle.
// With no clip, {-2,0,5,3} on a 4 by 4 surface gives {0,0,4,3}. Overlapping clip rectangles would
// deliver their common pixels more than once.
template <class F> void CDC::ForEachVisible(RECT win, F f) const {
    if (!m_pSurface)
        return;
    RECT surf{0, 0, m_pSurface->LogicalWidth(), m_pSurface->LogicalHeight()}, r;
    if (!IntersectRect(&r, &win, &surf))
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

// The visible parts of a window rectangle join the batch's current entry.
void CDC::BatchVisible(RECT win) const {
    // Needs a Begin just before. If nothing is visible the entry has no parts, and Flush writes
    // nothing for it.
    ForEachVisible(win, [&](int l, int t, int r, int b) { m_pBatch->AddPart(RECT{l, t, r, b}); });
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Queued drawing must land first, or the answer would be the pixel from before it.
    Flush();
    CSurfaceAccess access(m_pSurface, false);
    x += m_org.x;
    y += m_org.y;
    if (!access.Ok() || x < 0 || y < 0 || x >= m_pSurface->LogicalWidth() ||
        y >= m_pSurface->LogicalHeight())
        return 0xFFFFFFFFu;
    const int s = m_pSurface->Scale();
    // The top left device pixel answers for the whole scaled block.
    return m_pSurface->At(x * s, y * s);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    // Keeps the drawing order: an older queued entry would otherwise be written over this pixel
    // later.
    Flush();
    CSurfaceAccess access(m_pSurface, true);
    x += m_org.x;
    y += m_org.y;
    if (access.Ok() && x >= 0 && y >= 0 && x < m_pSurface->LogicalWidth() &&
        y < m_pSurface->LogicalHeight() && InClip(x, y)) {
        const RECT d = Scaled(RECT{x, y, x + 1, y + 1}, m_pSurface->Scale());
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

// Returns FALSE only for a missing source or a size that is not positive. A copy that falls
// outside the source, or finds no access, returns TRUE. Kept points are relative to (x, y).
BOOL CDC::Copy(int x, int y, int w, int h, CDC* pSrc, int xSrc, int ySrc, const CPoint* pKeep,
               int nKeep) {
    if (!pSrc || !pSrc->m_pSurface || w <= 0 || h <= 0)
        return FALSE;
    const CSurface& src = *pSrc->m_pSurface;
    xSrc += pSrc->m_org.x;
    ySrc += pSrc->m_org.y;
    // Limit the copy to the part of the source that exists.
    int sx0 = std::max(xSrc, 0), sy0 = std::max(ySrc, 0);
    int sx1 = std::min(xSrc + w, src.LogicalWidth()), sy1 = std::min(ySrc + h, src.LogicalHeight());
    if (sx0 >= sx1 || sy0 >= sy1)
        return TRUE;
    const int x0 = x + m_org.x, y0 = y + m_org.y;
    const int dx = xSrc - x0, dy = ySrc - y0; // window to source
    // The limited source rectangle moved back to the window. With x = 10, w = 8, xSrc = -3 and no
    // origins, dx is -13 and the source columns 0 to 5 land at 13 to 18.
    const RECT win{sx0 - dx, sy0 - dy, sx1 - dx, sy1 - dy};
    // A copy within one surface cannot wait, because its source pixels are the very ones the batch
    // changes.
    if (m_pBatch && &src != m_pSurface) {
        m_pBatch->Begin(&src, 0, dx, dy);
        BatchVisible(win);
        CPoint keep[CDrawBatch::kMaxKeep];
        for (int i = 0; i < nKeep; ++i)
            keep[i] = CPoint(x0 + pKeep[i].x, y0 + pKeep[i].y);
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
    const int s = dst.Scale();
    // Kept points: their blocks are put back after the copy, so the target
    // looks as if they had never been written.
    static std::vector<uint32_t> s_saved;
    // The buffer is static to reuse its memory between calls, so it must be emptied first.
    s_saved.clear();
    for (int i = 0; i < nKeep; ++i) {
        const int px = x0 + pKeep[i].x, py = y0 + pKeep[i].y;
        if (px >= 0 && py >= 0 && px < dst.LogicalWidth() && py < dst.LogicalHeight())
            for (int yy = py * s; yy < (py + 1) * s; ++yy)
                s_saved.insert(s_saved.end(), dst.Ptr(px * s, yy), dst.Ptr(px * s, yy) + s);
    }
    ForEachVisible(win, [&](int l, int t, int r, int b) {
        const RECT part{l, t, r, b};
        CopyScaled(dst, src, part, dx, dy);
        const RECT d = Scaled(part, s);
        dst.MarkWritten(d.left, d.top, d.right, d.bottom);
    });
    // n walks s_saved in the order it was filled, so this loop must visit the same points with the
    // same bounds test. At scale 2 each point takes 4 saved pixels.
    size_t n = 0;
    for (int i = 0; i < nKeep; ++i) {
        const int px = x0 + pKeep[i].x, py = y0 + pKeep[i].y;
        if (px >= 0 && py >= 0 && px < dst.LogicalWidth() && py < dst.LogicalHeight())
            for (int yy = py * s; yy < (py + 1) * s; ++yy, n += size_t(s))
                std::memcpy(dst.Ptr(px * s, yy), &s_saved[n], size_t(s) * sizeof(uint32_t));
    }
    return TRUE;
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c) {
    RECT win{rc->left + m_org.x, rc->top + m_org.y, rc->right + m_org.x, rc->bottom + m_org.y};
    if (m_pBatch) {
        m_pBatch->Begin(nullptr, c, 0, 0);
        BatchVisible(win);
        return;
    }
    CSurface* dst = m_pSurface;
    CSurfaceAccess access(dst, true);
    if (!access.Ok())
        return;
    const int s = dst->Scale();
    ForEachVisible(win, [&](int l, int t, int r, int b) {
        const RECT d = Scaled(RECT{l, t, r, b}, s);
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
