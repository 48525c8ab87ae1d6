// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board at fractional device scales: the art of the scale on whole device pixels, and the
// pointer.
#include "tests/common/board_setup.h"
#include "tests/common/temp_profile.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The board on a screen of 1, 1.25, 1.5, 1.75 or 2 (the parameter, in
// quarters), over a dealt game with a fixed seed and a private profile.
class FractionalBoardTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_scale = CScale::FromQuarters(GetParam());
        ASSERT_TRUE(m_board.ShowAtScale(m_scale.Ratio())) << "no offscreen screen at the scale";
        ASSERT_EQ(m_pView->Scale(), m_scale);
        ASSERT_TRUE(m_pView->DrawsInToolkitBuffer());
    }

    int D(int x) const { return m_scale.Device(x); }
    CGame* Game() { return m_board.GetGame(); }
    const CSurface& Surface() { return m_pView->Surface(); }
    CCard* LastCard(int nPile) { return Game()->m_tableau[nPile].LastCard(); }

    static bool IsCorner(int x, int y) {
        return std::min(x, CARD_WIDTH - 1 - x) + std::min(y, CARD_HEIGHT - 1 - y) <= 1;
    }
    // The card's picture, drawn for this scale, is on the surface at the
    // device pixel of (x, y), each of its pixels as it is, over its first
    // nRows board rows, apart from its rounded corners.
    bool ShowsArtAt(const CCard* c, int x, int y, int nRows = CARD_HEIGHT) {
        const CCard* pic = c->m_bFaceUp ? c : m_pDeck->m_pBack;
        const CSurface* p = pic->Picture();
        if (!p || p->Scale() != m_scale || p->Width() != CardPictureWidth(m_scale) ||
            p->Height() != CardPictureHeight(m_scale))
            return false;
        const CSurface& s = Surface();
        const int rows = std::min(p->Height(), D(y + nRows) - D(y));
        for (int py = 0; py < rows; ++py)
            for (int px = 0; px < p->Width(); ++px) {
                const int cx = PictureLogical(px, CARD_WIDTH, p->Width(), m_scale);
                const int cy = PictureLogical(py, CARD_HEIGHT, p->Height(), m_scale);
                if (!IsCorner(cx, cy) && s.At(D(x) + px, D(y) + py) != p->At(px, py))
                    return false;
            }
        return true;
    }
    std::vector<uint32_t> Pixels() {
        const CSurface& s = Surface();
        std::vector<uint32_t> v;
        for (int y = 0; y < s.Height(); ++y)
            v.insert(v.end(), s.Ptr(0, y), s.Ptr(0, y) + s.Width());
        return v;
    }
    void Repaint() {
        m_pView->InvalidateRect(nullptr, TRUE);
        m_pView->UpdateWindow();
    }

    // A pointer event at a device pixel of the board, as Qt hands it: the
    // window's device pixel divided by the ratio. With bRounded the widget's
    // own position is rounded to whole logical pixels, as Qt 6.4 does; with
    // bBelow the position lies a hair under the exact quotient, as Qt 6.8's
    // arithmetic can leave it (221.99999999999994).
    void Send(QEvent::Type type, int dx, int dy, bool bRounded, bool bBelow) {
        QWidget* w = m_pView->Widget();
        const QPoint origin = w->mapTo(w->window(), QPoint(0, 0));
        auto scene = [&](int d, int o) {
            const double v = (m_scale.Device(o) + d) / m_scale.Ratio();
            return bBelow ? std::nextafter(v, 0.0) : v;
        };
        const QPointF sc(scene(dx, origin.x()), scene(dy, origin.y()));
        QPointF local = sc - QPointF(origin);
        if (bRounded)
            local = QPointF(local.toPoint());
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, local, sc, w->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    CTempProfile m_profile;
    CBoardSetUp m_board{7};
    std::unique_ptr<CDeck>& m_pDeck = m_board.m_pDeck;
    std::unique_ptr<COrvaneView>& m_pView = m_board.m_pView;
    CScale m_scale;
};

} // namespace

TEST_P(FractionalBoardTest, EveryCardShowsTheArtOfTheScaleAtItsDevicePixel) {
    // Piles start at odd board columns, the reserve at an even one: a card
    // covers 106 or 107 device columns of blocks at 1.5, its picture always 107.
    for (int i = 0; i < 7; ++i) {
        int k = 0;
        for (POSITION pos = Game()->m_tableau[i].GetHeadPosition(); pos; ++k) {
            const CCard* c = static_cast<CCard*>(Game()->m_tableau[i].GetNext(pos));
            const bool bLast = c == LastCard(i);
            EXPECT_TRUE(ShowsArtAt(c, c->m_x, c->m_y, bLast ? CARD_HEIGHT : 20)) << i << "/" << k;
        }
        // The rounded corners show the green beneath: the bottom ones of the
        // last card, the top ones of the first, in the picture's own blocks.
        const CCard* c = LastCard(i);
        const CCard* first = static_cast<CCard*>(Game()->m_tableau[i].GetHead());
        const CSurface* p = c->Picture();
        for (int y = 0; y < p->Height(); ++y)
            for (int x = 0; x < p->Width(); ++x) {
                const int cx = PictureLogical(x, CARD_WIDTH, p->Width(), m_scale);
                const int cy = PictureLogical(y, CARD_HEIGHT, p->Height(), m_scale);
                if (!IsCorner(cx, cy))
                    continue;
                const CCard* on = cy < CARD_HEIGHT / 2 ? first : c;
                EXPECT_EQ(Surface().At(D(on->m_x) + x, D(on->m_y) + y), BOARD_GREEN)
                    << i << ": corner pixel " << x << "," << y;
            }
        // Green right up to the picture on both sides.
        const int w = CardPictureWidth(m_scale), yMid = D(c->m_y + 48);
        EXPECT_EQ(Surface().At(D(c->m_x) - 1, yMid), BOARD_GREEN) << i;
        EXPECT_EQ(Surface().At(D(c->m_x) + w, yMid), BOARD_GREEN) << i;
        EXPECT_NE(Surface().At(D(c->m_x) + w - 1, yMid), BOARD_GREEN) << i;
    }
    const CCard* r = Game()->m_reserve.LastCard();
    EXPECT_TRUE(ShowsArtAt(r, r->m_x, r->m_y));
    // The same after a repaint of everything.
    const std::vector<uint32_t> before = Pixels();
    Repaint();
    EXPECT_EQ(Pixels(), before);
}

TEST_P(FractionalBoardTest, ADraggedCardLeavesNothingBehindAndWritesLittle) {
    const std::vector<uint32_t> before = Pixels();
    const CCard* c = LastCard(3);
    const int x0 = c->m_x + 30, y0 = c->m_y + 40;
    // Board pixel to device pixel, for the pointer.
    auto Dev = [&](int v) { return m_scale.Device(v); };
    Send(QEvent::MouseMove, Dev(x0), Dev(y0), false, false);
    Send(QEvent::MouseButtonPress, Dev(x0), Dev(y0), false, false);
    ASSERT_EQ(CWnd::GetCapture(), m_pView.get());
    // Steps of one board pixel and of a few, down, right and back. Each
    // frame shows the card's art at the device pixel of its place, and green
    // wherever it was a step before and is no more; what is written is at
    // most the place it left (one pixel wider, for the picture that may
    // reach into the next block) and the picture itself.
    const int steps[][2] = {{1, 0}, {1, 1}, {0, 1},  {3, 2},  {1, 0}, {-1, 0}, {-2, -3},
                            {5, 7}, {1, 1}, {-1, 1}, {0, -1}, {7, 0}, {1, 0},  {1, 0}};
    int x = x0 + 40, y = y0 + 150;
    // The second move brings the run under the pointer.
    Send(QEvent::MouseMove, Dev(x - 1), Dev(y), false, false);
    Send(QEvent::MouseMove, Dev(x), Dev(y), false, false);
    const int w = CardPictureWidth(m_scale), h = CardPictureHeight(m_scale);
    const uint64_t nMost =
        uint64_t(m_scale.Span(CARD_WIDTH + 1) * m_scale.Span(CARD_HEIGHT + 1)) + uint64_t(w * h);
    for (const auto& st : steps) {
        const int ox = D(c->m_x), oy = D(c->m_y);
        x += st[0];
        y += st[1];
        const uint64_t nBefore = m_pView->Surface().m_nPixelsWritten;
        Send(QEvent::MouseMove, Dev(x), Dev(y), false, false);
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "pointer at " << x << "," << y);
        EXPECT_LE(m_pView->Surface().m_nPixelsWritten - nBefore, nMost);
        ASSERT_TRUE(ShowsArtAt(c, c->m_x, c->m_y));
        const int nx = D(c->m_x), ny = D(c->m_y);
        for (int py = oy; py < oy + h; ++py)
            for (int px = ox; px < ox + w; ++px) {
                if (px < nx || px >= nx + w || py < ny || py >= ny + h) {
                    ASSERT_EQ(Surface().At(px, py), BOARD_GREEN) << "device " << px << "," << py;
                }
            }
    }
    // Let go where it cannot lie: it goes home and the board is as it was.
    Send(QEvent::MouseButtonRelease, Dev(x), Dev(y), false, false);
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
}

TEST_P(FractionalBoardTest, ARunGrabbedAtItsEdgeFollowsThePointer) {
    const std::vector<uint32_t> before = Pixels();
    const CCard* c = LastCard(6);
    const int x0 = c->m_x, y0 = c->m_y + 41;
    Send(QEvent::MouseMove, D(x0), D(y0), false, false);
    Send(QEvent::MouseButtonPress, D(x0), D(y0), false, false);
    ASSERT_EQ(CWnd::GetCapture(), m_pView.get());
    for (int dx : {31, 32, 33}) {
        Send(QEvent::MouseMove, D(x0 + dx), D(y0 + 40), false, false);
        QApplication::processEvents();
        EXPECT_TRUE(ShowsArtAt(c, c->m_x, c->m_y)) << dx;
    }
    Send(QEvent::MouseButtonRelease, D(x0 + 33), D(y0 + 40), false, false);
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
}

TEST_P(FractionalBoardTest, APressOnAnyDevicePixelActsOnItsBoardPixel) {
    // The last card of pile 2 answers on board columns x0 to x0 + 71 and rows
    // y0 to y0 + 96, edges included.
    const CCard* c = LastCard(2);
    const int x0 = c->m_x, y0 = c->m_y;
    struct CPress {
        int dx, dy;
    };
    std::vector<CPress> presses;
    // Every device pixel of the rows about the bottom edge, at two columns,
    // and of the columns about the left and right edges, at a middle row.
    for (int dy = D(y0 + 94); dy < D(y0 + 99); ++dy)
        for (int bx : {x0 + 10, x0 + 60})
            presses.push_back({D(bx), dy});
    for (int dx = D(x0 - 2); dx < D(x0 + 2); ++dx)
        presses.push_back({dx, D(y0 + 60)});
    for (int dx = D(x0 + 69); dx < D(x0 + 74); ++dx)
        presses.push_back({dx, D(y0 + 60)});
    for (bool bRounded : {false, true})
        for (bool bBelow : {false, true})
            for (const CPress& p : presses) {
                const int bx = m_scale.Logical(p.dx), by = m_scale.Logical(p.dy);
                const bool bOnCard = bx >= x0 && bx <= x0 + 71 && by >= y0 && by <= y0 + 96;
                Send(QEvent::MouseButtonPress, p.dx, p.dy, bRounded, bBelow);
                EXPECT_EQ(CWnd::GetCapture() == m_pView.get(), bOnCard)
                    << "device " << p.dx << "," << p.dy << ", board " << bx << "," << by
                    << (bRounded ? ", rounded" : "") << (bBelow ? ", below" : "");
                Send(QEvent::MouseButtonRelease, p.dx, p.dy, bRounded, bBelow);
                QApplication::processEvents();
            }
}

INSTANTIATE_TEST_SUITE_P(Quarters, FractionalBoardTest, ::testing::Values(4, 5, 6, 7, 8),
                         [](const auto& info) { return "q" + std::to_string(info.param); });

TEST(ClientPoint, EveryDevicePixelGoesToTheBoardPixelWhoseBlockHoldsIt) {
    // Whole and fractional scales, the board's widget anywhere in its window.
    for (int q : {4, 5, 6, 7, 8, 12}) {
        const CScale s = CScale::FromQuarters(q);
        for (const QPoint origin : {QPoint(0, 0), QPoint(0, 23), QPoint(5, 7)}) {
            for (int d = 0; d < 400; ++d) {
                const double exact = (s.Device(origin.y()) + d) / s.Ratio();
                const int want = s.Logical(d);
                ASSERT_TRUE(s.Device(want) <= d && d < s.Device(want + 1));
                for (double v : {exact, std::nextafter(exact, 0.0), exact + 0.3 / s.Ratio()}) {
                    const CPoint p = ClientPoint(QPointF(v, v), QPoint(origin.y(), origin.y()), s);
                    ASSERT_EQ(p.y, want) << q << " quarters, device " << d << ", at " << v;
                    ASSERT_EQ(p.x, want) << q << " quarters, device " << d << ", at " << v;
                }
            }
        }
    }
    // Qt 6.8 at 3x: device row 666 of a window arrives just short of 222.
    EXPECT_EQ(ClientPoint(QPointF(0, 221.99999999999994), QPoint(0, 0), 3).y, 222);
}
