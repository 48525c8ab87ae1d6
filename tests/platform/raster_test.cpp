// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Surfaces and device contexts: block copy, pixels and fills against a per-pixel model.
#include "platform/raster.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each test draws through a device context and then compares the whole surface with a model that
// works out every pixel from the call's arguments. The Background and Source colours carry their
// own coordinates, with 1 or 2 in the first component, so a wrong pixel tells which surface and
// place it came from. Patterned lays such a colour function over a surface, and InClip and
// ExpectSurface supply the clip rule and the comparison. Later tests hold scales, batches and
// gated memory to the same standard by comparing two surfaces that should end up alike.
COLORREF Background(int x, int y) {
    return RGB(1, x, y);
}
COLORREF Source(int x, int y) {
    return RGB(2, x, y);
}

// A width or height of 0 skips the loops and gives an empty surface, which the resize test relies
// on.
CSurface Patterned(int w, int h, COLORREF (*f)(int, int)) {
    CSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.At(x, y) = f(x, y);
    return s;
}

// An empty list means no clipping at all, not that everything is clipped away. Right and bottom
// edges are exclusive: {0, 0, 5, 5} holds (4, 4) but not (5, 4).
bool InClip(const std::vector<RECT>& clip, int x, int y) {
    if (clip.empty())
        return true;
    for (const RECT& r : clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// Compares every pixel with the model: want(x, y) gives the expected colour.
void ExpectSurface(const CSurface& s, const std::function<COLORREF(int, int)>& want) {
    // The count goes up for every wrong pixel, but only the first three are printed, so one
    // misplaced block does not flood the log. The model is called again for the message and must
    // give the same answer twice.
    int nWrong = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.At(x, y) != want(x, y) && ++nWrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << s.At(x, y)
                              << ", want " << want(x, y);
    EXPECT_EQ(nWrong, 0);
}

} // namespace

TEST(Raster, BitBltCopiesOnlyWhatLiesOnSourceSurfaceAndClip) {
    // Position, size and source corner are in logical units and org shifts them to device pixels;
    // the clip is in device pixels already and is not shifted.
    struct Case {
        const char* label;
        int x, y, w, h, xSrc, ySrc;
        CPoint org;
        std::vector<RECT> clip;
    };
    // In "off the left and top" the copy starts at (-3, -2), so device pixel (0, 0) must show
    // source pixel (3, 2). In "viewport origin" the corner (-4, -5) plus the origin (4, 5) lands
    // exactly on (0, 0). In "clip meeting nothing" the clip ends before x = 2, where the copy
    // begins.
    const Case cases[] = {
        {"inside", 2, 3, 10, 8, 0, 0, {}, {}},
        {"part of the source", 2, 3, 4, 5, 3, 2, {}, {}},
        {"off the left and top", -3, -2, 10, 8, 0, 0, {}, {}},
        {"off the right and bottom", 15, 12, 10, 8, 0, 0, {}, {}},
        {"wider than the source", 0, 0, 20, 16, 5, 4, {}, {}},
        {"source origin before the source", 0, 0, 10, 8, -2, -3, {}, {}},
        {"viewport origin", -4, -5, 10, 8, 0, 0, {4, 5}, {}},
        {"viewport origin off the surface", 3, 0, 10, 8, 0, 0, {-5, 0}, {}},
        {"two clip rects", 2, 3, 10, 8, 0, 0, {}, {{0, 0, 5, 5}, {8, 6, 30, 30}}},
        {"clip in device pixels", 0, 0, 10, 8, 0, 0, {3, 3}, {{4, 4, 8, 8}}},
        {"clip meeting nothing", 2, 3, 10, 8, 0, 0, {}, {{0, 0, 2, 16}}},
        {"nowhere on the surface", 50, 3, 10, 8, 0, 0, {}, {}},
        {"zero width", 2, 3, 0, 8, 0, 0, {}, {}},
    };
    const CSurface src = Patterned(10, 8, Source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSurface dst = Patterned(20, 16, Background);
        // The shared source is const and SelectObject takes a surface it could draw on, so each
        // case selects a copy of its own.
        CSurface srcCopy = src;
        CDC dc(&dst), srcDC;
        srcDC.CreateCompatibleDC(nullptr);
        srcDC.SelectObject(&srcCopy);
        dc.SetViewportOrg(c.org.x, c.org.y);
        dc.SetClipRects(c.clip);
        dc.BitBlt(c.x, c.y, c.w, c.h, &srcDC, c.xSrc, c.ySrc, SRCCOPY);
        srcDC.SelectObject(nullptr);
        // The model runs backwards, from device pixel to logical point to source pixel. With
        // "source origin before the source", pixel (0, 0) maps to source (-2, -3) and stays
        // background, while pixel (2, 3) shows source (0, 0).
        ExpectSurface(dst, [&](int px, int py) {
            const int lx = px - c.org.x, ly = py - c.org.y;
            const int sx = lx - c.x + c.xSrc, sy = ly - c.y + c.ySrc;
            const bool inBlt = lx >= c.x && lx < c.x + c.w && ly >= c.y && ly < c.y + c.h;
            if (inBlt && src.Contains(sx, sy) && InClip(c.clip, px, py))
                return Source(sx, sy);
            return Background(px, py);
        });
    }
}

TEST(Raster, PixelsAndFillsFollowViewportOriginAndClip) {
    struct Case {
        const char* label;
        CPoint org;
        std::vector<RECT> clip;
    };
    const Case cases[] = {
        {"plain", {}, {}},
        {"viewport origin", {3, -2}, {}},
        {"clip", {}, {{0, 0, 6, 6}, {10, 10, 12, 12}}},
        {"origin and clip", {-1, 4}, {{2, 2, 14, 9}}},
    };
    // The last three points miss the surface when the origin is zero, but an origin can bring them
    // in: with (3, -2), the point (-1, 3) lands on pixel (2, 1).
    const CPoint points[] = {{0, 0}, {5, 5}, {11, 11}, {19, 15}, {-1, 3}, {20, 3}, {4, 16}};
    // The second and third rectangles reach past the edges of the surface, and the last has no
    // width and must paint nothing.
    const RECT fills[] = {{2, 2, 7, 5}, {-3, 12, 4, 30}, {18, -5, 40, 2}, {9, 9, 9, 14}};
    const COLORREF ink = RGB(9, 9, 9), paint = RGB(7, 7, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSurface s = Patterned(20, 16, Background);
        CDC dc(&s);
        dc.SetViewportOrg(c.org.x, c.org.y);
        dc.SetClipRects(c.clip);
        for (const RECT& r : fills)
            dc.FillSolidRect(&r, paint);
        for (const CPoint& p : points)
            dc.SetPixel(p.x, p.y, ink);
        ExpectSurface(s, [&](int px, int py) {
            // The clip is tested on the device pixel, before the origin is taken off to compare
            // with the logical points and fills.
            if (!InClip(c.clip, px, py))
                return Background(px, py);
            const int lx = px - c.org.x, ly = py - c.org.y;
            // Points are tried before fills because the pixels are set after the rectangles are
            // painted.
            for (const CPoint& p : points)
                if (p.x == lx && p.y == ly)
                    return ink;
            for (const RECT& r : fills)
                if (lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom)
                    return paint;
            return Background(px, py);
        });
        // Reading goes through the origin too, and ignores the clip.
        for (int ly = -c.org.y; ly < 16 - c.org.y; ++ly)
            for (int lx = -c.org.x; lx < 20 - c.org.x; ++lx)
                ASSERT_EQ(dc.GetPixel(lx, ly), s.At(lx + c.org.x, ly + c.org.y));
    }
}

TEST(Raster, MemoryContextDrawsOnSelectedBitmapOnly) {
    CSurface a(4, 4, RGB(0, 0, 1)), b(4, 4, RGB(0, 0, 2));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    // SelectObject returns the surface selected until then: null at first, then a, then b.
    EXPECT_EQ(mem.SelectObject(&a), nullptr);
    mem.SetPixel(1, 1, RGB(5, 5, 5));
    EXPECT_EQ(mem.SelectObject(&b), &a);
    mem.SetPixel(2, 2, RGB(6, 6, 6));
    EXPECT_EQ(mem.SelectObject(nullptr), &b);
    // With no bitmap selected, drawing reaches neither bitmap.
    mem.SetPixel(0, 0, RGB(8, 8, 8));
    mem.SetPixel(3, 3, RGB(8, 8, 8));
    EXPECT_EQ(a.At(1, 1), RGB(5, 5, 5));
    EXPECT_EQ(b.At(2, 2), RGB(6, 6, 6));
    // These are the places the last two pixels were aimed at, so the colours the bitmaps were
    // created with must still be there.
    EXPECT_EQ(a.At(0, 0), RGB(0, 0, 1));
    EXPECT_EQ(b.At(3, 3), RGB(0, 0, 2));
}

TEST(Raster, IntersectRectNeedsCommonPixels) {
    struct Case {
        const char* label;
        RECT a, b;
        BOOL bWant;
        RECT want;
    };
    // Edges are exclusive, so {0, 0, 10, 10} and {9, 9, 20, 20} share the single pixel (9, 9),
    // while a rectangle starting at 10 shares none. Without a common pixel the result must be all
    // zeros.
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {"contained", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {"one pixel", {0, 0, 10, 10}, {9, 9, 20, 20}, TRUE, {9, 9, 10, 10}},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -4}, TRUE, {-5, -10, 0, -4}},
        {"shared vertical edge", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {}},
        {"shared horizontal edge", {0, 0, 10, 10}, {0, 10, 10, 20}, FALSE, {}},
        {"shared corner", {0, 0, 10, 10}, {10, 10, 20, 20}, FALSE, {}},
        {"apart", {0, 0, 10, 10}, {30, 0, 40, 10}, FALSE, {}},
        {"empty inside the other", {0, 0, 10, 10}, {5, 5, 5, 8}, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Swapping the arguments must change neither the answer nor the rectangle.
        for (bool swap : {false, true}) {
            // The starting values are not zero, so a call that leaves the output untouched when
            // nothing is shared fails the check.
            RECT out{1, 2, 3, 4};
            EXPECT_EQ(IntersectRect(&out, swap ? &c.b : &c.a, swap ? &c.a : &c.b), c.bWant);
            EXPECT_EQ(std::vector<int>({out.left, out.top, out.right, out.bottom}),
                      std::vector<int>({c.want.left, c.want.top, c.want.right, c.want.bottom}));
        }
    }
}

TEST(Raster, ResizeKeepsTheCommonAreaDownToNothing) {
    // Sizes of 0 and 1 pixel in each direction, from and to each other.
    const int sizes[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 5}, {5, 0}, {3, 2}, {1, 4}};
    // Every size is paired with every other and with itself, so growing, shrinking and passing
    // through an empty surface are all covered.
    for (auto& from : sizes)
        for (auto& to : sizes) {
            SCOPED_TRACE(testing::Message()
                         << from[0] << "x" << from[1] << " to " << to[0] << "x" << to[1]);
            CSurface s = Patterned(from[0], from[1], Background);
            // From 3x2 to 1x4, pixels (0, 0) and (0, 1) keep their pattern and (0, 2) and (0, 3)
            // take the fill colour.
            s.Resize(to[0], to[1], RGB(9, 9, 9));
            // A wrong size ends the test here, before the loops read pixels that may not exist.
            ASSERT_EQ(s.Width(), to[0]);
            ASSERT_EQ(s.Height(), to[1]);
            for (int y = 0; y < to[1]; ++y)
                for (int x = 0; x < to[0]; ++x)
                    EXPECT_EQ(s.At(x, y),
                              x < from[0] && y < from[1] ? Background(x, y) : RGB(9, 9, 9));
        }
}

TEST(Raster, BlocksOfAScaleTileTheDevice) {
    // Quarters 4 to 16 are the scales from 1 to 4 in steps of 0.25.
    for (int q = 4; q <= 16; ++q) {
        const CScale s = CScale::FromQuarters(q);
        for (int x = -50; x < 200; ++x) {
            // Blocks are one of two sizes, next to each other, and the device
            // pixels of each go back to it.
            const int b = s.Device(x + 1) - s.Device(x);
            // The two sizes are the scale rounded down and up: 1 and 2 pixels at 6 quarters, but 2
            // and 2 at 8 quarters.
            ASSERT_TRUE(b == q / 4 || b == (q + 3) / 4) << q << " quarters, at " << x;
            for (int d = s.Device(x); d < s.Device(x + 1); ++d)
                ASSERT_EQ(s.Logical(d), x) << q << " quarters, device " << d;
        }
        // A picture's device size reaches over its blocks wherever it lies,
        // at most one pixel further.
        for (int n : {10, 71, 96})
            for (int x = 0; x < 8; ++x) {
                // The run depends on where the picture starts and Span on its length alone, hence
                // the two permitted answers.
                const int run = s.Device(x + n) - s.Device(x);
                ASSERT_TRUE(run == s.Span(n) || run + 1 == s.Span(n)) << q << ", " << n;
            }
        // The blocks of a picture, counted from each edge, tile it alike on
        // both sides.
        for (int n : {71, 96}) {
            const int w = s.Span(n);
            for (int x = 0; x < n; ++x) {
                // The right side reduces to the size of block n - 1 - x, so block 0 must be as
                // wide as block 70 of a 71-pixel picture.
                EXPECT_EQ(PictureBlockEnd(x, n, w, s) - PictureBlockStart(x, n, w, s),
                          w - PictureBlockStart(n - 1 - x, n, w, s) -
                              (w - PictureBlockEnd(n - 1 - x, n, w, s)));
                for (int d = PictureBlockStart(x, n, w, s); d < PictureBlockEnd(x, n, w, s); ++d)
                    EXPECT_EQ(PictureLogical(d, n, w, s), x);
            }
        }
    }
    // A ratio goes up to the next quarter: 1.1 is 4.4 quarters and becomes 5. A tiny excess over 2
    // is ignored, and a ratio below 1 becomes 1.
    EXPECT_EQ(CScale::OfRatio(1.5), CScale::FromQuarters(6));
    EXPECT_EQ(CScale::OfRatio(1.1), CScale::FromQuarters(5));
    EXPECT_EQ(CScale::OfRatio(2.0000001), CScale(2));
    EXPECT_EQ(CScale::OfRatio(0.5), CScale(1));
}

TEST(Raster, BatchDrawsWhatDrawingAtOnceDrawsWritingEachPixelOnce) {
    struct Op {
        RECT r;         // a fill of the rectangle, or a copy to its corner
        bool bCopy;     // from the source at (0, 0)
        bool bKeepFour; // the copy keeps the target at its four corners
    };
    // Clip and origin are in logical pixels here, on a grid of 20 by 16 whatever the scale.
    struct Case {
        const char* label;
        CScale scale;
        std::vector<RECT> clip;
        CPoint org;
        std::vector<Op> ops;
    };
    // The copies overlap, and a kept corner must show what lies beneath it. Unscaled and
    // unclipped, pixel (2, 5) is a kept corner of the third copy, so it shows pixel (0, 2) of the
    // second.
    const std::vector<Op> cascade = {{{0, 0, 20, 16}, false, false},
                                     {{2, 1, 9, 9}, true, true},
                                     {{2, 3, 9, 11}, true, true},
                                     {{2, 5, 9, 13}, true, true},
                                     {{6, 4, 13, 12}, true, true}};
    const Case cases[] = {
        {"cascade over a fill", 1, {}, {}, cascade},
        {"cascade at scale 2", 2, {}, {}, cascade},
        {"cascade at scale 3, clipped", 3, {{0, 0, 7, 16}, {10, 2, 20, 6}}, {}, cascade},
        {"origin moves it off the edge", 2, {{1, 1, 19, 15}}, {-3, 5}, cascade},
        {"fills only", 2, {}, {}, {{{1, 1, 8, 8}, false, false}, {{4, 4, 12, 12}, false, false}}},
        {"corners over nothing drawn", 1, {}, {}, {{{3, 3, 10, 11}, true, true}}},
        // At a fractional scale a copy keeps the source's device size, so it
        // may reach a pixel into the next block, and its corners are the
        // source's own blocks.
        {"cascade at 1.5", CScale::FromQuarters(6), {}, {}, cascade},
        {"cascade at 1.25, clipped",
         CScale::FromQuarters(5),
         {{0, 0, 7, 16}, {10, 2, 20, 6}},
         {},
         cascade},
        {"cascade at 1.75, origin off the edge",
         CScale::FromQuarters(7),
         {{1, 1, 19, 15}},
         {-3, 5},
         cascade},
    };
    const COLORREF fillColour = RGB(7, 7, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CScale s = c.scale;
        // The pattern changes with every device pixel, not every block, so a copy that is off by
        // less than a block also shows.
        CSurface src(s.Span(10), s.Span(10), 0, s);
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x)
                src.At(x, y) = Source(x, y);
        CSurface start(s.Device(20), s.Device(16), 0, s);
        for (int y = 0; y < start.Height(); ++y)
            for (int x = 0; x < start.Width(); ++x)
                start.At(x, y) = Background(x, y);
        // Both targets start out equal and get the same operations, one directly and one through
        // the batch.
        CSurface atOnce = start, held = start;
        CDrawBatch batch(&held);
        CDC direct(&atOnce), batched(&held), mem;
        batched.SetBatch(&batch);
        mem.CreateCompatibleDC(nullptr);
        mem.SelectObject(&src);
        // The logical pixels some operation writes: visible and not kept.
        std::vector<bool> written(20 * 16, false);
        for (CDC* dc : {&direct, &batched}) {
            dc->SetViewportOrg(c.org.x, c.org.y);
            dc->SetClipRects(c.clip);
            for (const Op& op : c.ops) {
                const int w = op.r.right - op.r.left, h = op.r.bottom - op.r.top;
                // Kept points are offsets from the corner of the copy, not positions on the
                // target.
                const CPoint keep[4] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
                if (op.bCopy)
                    dc->BitBltKeeping(op.r.left, op.r.top, w, h, &mem, 0, 0, keep,
                                      op.bKeepFour ? 4 : 0);
                else
                    dc->FillSolidRect(&op.r, fillColour);
                // The written pixels depend only on the operations, so they are gathered in one of
                // the two passes.
                if (dc != &batched)
                    continue;
                for (int y = op.r.top; y < op.r.bottom; ++y)
                    for (int x = op.r.left; x < op.r.right; ++x) {
                        const int wx = x + c.org.x, wy = y + c.org.y;
                        const bool bKept = op.bKeepFour &&
                                           (x == op.r.left || x == op.r.right - 1) &&
                                           (y == op.r.top || y == op.r.bottom - 1);
                        // A pixel covered by several operations is marked once, and a kept corner
                        // stays marked if another operation writes it.
                        if (wx >= 0 && wy >= 0 && wx < 20 && wy < 16 && !bKept &&
                            InClip(c.clip, wx, wy))
                            written[size_t(wy) * 20 + size_t(wx)] = true;
                    }
            }
        }
        // Read after the operations are given and before Flush, so the difference counts the
        // writes of the flush alone.
        const uint64_t nBefore = held.m_nPixelsWritten;
        batched.Flush();
        ExpectSurface(held, [&](int x, int y) { return atOnce.At(x, y); });
        // Each pixel once: at a whole scale, every block written is s x s.
        if (s.IsWhole()) {
            // In "cascade at scale 2" the fill marks all 320 logical pixels, so 1280 device pixels
            // are due. In "corners over nothing drawn" 7 x 8 less 4 corners leaves 52.
            const uint64_t nWant = uint64_t(std::count(written.begin(), written.end(), true)) *
                                   uint64_t(s.WholeAbove() * s.WholeAbove());
            EXPECT_EQ(held.m_nPixelsWritten - nBefore, nWant);
        } else {
            // Blocks differ in size at a fractional scale, so only a bound is checked: more writes
            // than the surface has pixels would mean some were written twice.
            EXPECT_LE(held.m_nPixelsWritten - nBefore, uint64_t(held.Width() * held.Height()));
        }
        mem.SelectObject(nullptr);
    }
}

TEST(Raster, ASurfaceOverOtherMemoryDrawsAsAnOwnedOneOnlyThroughItsGate) {
    // A gate that counts its openings and can keep the memory out of reach.
    struct CGate : CSurfaceGate {
        bool bReachable = true;
        int nOpen = 0, nClose = 0;
        bool Open(CSurface&, bool) override {
            // Refused attempts are counted too, so the balance with nClose also covers them.
            ++nOpen;
            return bReachable;
        }
        void Close(CSurface&, bool) override { ++nClose; }
    } gate;
    // Each row is 12 pixels followed by 5 that do not belong to the surface.
    const int w = 12, h = 9, stride = w + 5, scale = 1;
    const uint32_t sentinel = 0x12345678u;
    std::vector<uint32_t> memory(size_t(stride) * h, sentinel);
    // The owned surface starts with the same colour as the memory, so pixels that no drawing
    // touches agree as well.
    CSurface viewed, owned(w, h, sentinel, scale);
    viewed.View(memory.data(), w, h, stride, scale);
    viewed.m_pGate = &gate;
    CSurface src = Patterned(5, 5, Source);
    // Runs one fixed sequence on either surface: a batched fill and copy, a flush, then a pixel, a
    // copy within the surface and a read.
    auto Draw = [&](CSurface* pTarget) {
        CDrawBatch batch(pTarget);
        CDC dc(pTarget), mem;
        dc.SetBatch(&batch);
        mem.CreateCompatibleDC(nullptr);
        mem.SelectObject(&src);
        RECT r{1, 1, 10, 7};
        dc.FillSolidRect(&r, RGB(9, 9, 9));
        // The copy leaves its own corner alone, so pixel (3, 2) keeps the fill colour.
        const CPoint keep[1] = {{0, 0}};
        dc.BitBltKeeping(3, 2, 5, 5, &mem, 0, 0, keep, 1);
        dc.Flush();
        dc.SetPixel(11, 8, RGB(4, 4, 4));
        dc.BitBlt(0, 0, 2, 2, &dc, 3, 3, SRCCOPY); // within the surface itself
        return dc.GetPixel(3, 3);
    };
    EXPECT_EQ(Draw(&viewed), Draw(&owned));
    ExpectSurface(viewed, [&](int x, int y) { return owned.At(x, y); });
    for (int y = 0; y < h; ++y)
        for (int x = w; x < stride; ++x)
            ASSERT_EQ(memory[size_t(y) * stride + x], sentinel)
                << "between rows at " << x << "," << y;
    // Without this check, a gate that was never opened would pass the balance test below with 0
    // and 0.
    EXPECT_GT(gate.nOpen, 0);
    EXPECT_EQ(gate.nOpen, gate.nClose);
    // Out of reach: nothing is read or written.
    const std::vector<uint32_t> before = memory;
    gate.bReachable = false;
    // This is what GetPixel returns when the gate keeps the memory out of reach.
    EXPECT_EQ(Draw(&viewed), 0xFFFFFFFFu);
    EXPECT_EQ(memory, before);
    EXPECT_EQ(gate.nOpen, gate.nClose);
}
