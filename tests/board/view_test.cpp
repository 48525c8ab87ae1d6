// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board view offscreen: what the window surface shows, and mouse and keys.
#include "tests/common/board_setup.h"
#include "tests/common/temp_profile.h"

#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// The application's board arrangement over a dealt game with a fixed seed and
// a private profile, drawn at a whole device scale: every coordinate stays in
// board pixels, and a board pixel is an s x s block of the surface.
class BoardViewTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_nScale = GetParam();
        m_board.ShowAtScale(S());
        ASSERT_EQ(m_pView->Scale(), S());
    }

    int S() const { return m_nScale; }
    CGame* Game() { return m_board.GetGame(); }
    CCard* Card(int nImage) { return m_pDeck->m_pCards[nImage - 1]; }
    // The board pixel at (x, y) when its whole block is of one colour;
    // otherwise a value no pixel has.
    COLORREF Pixel(int x, int y) {
        const CSurface& s = m_pView->Surface();
        const COLORREF c = s.At(x * S(), y * S());
        for (int j = 0; j < S(); ++j)
            for (int i = 0; i < S(); ++i)
                if (s.At(x * S() + i, y * S() + j) != c)
                    return 0;
        return c;
    }
    bool IsGreen(int x, int y) { return Pixel(x, y) == BOARD_GREEN; }

    // Replaces the deal by these piles (image numbers, first card first); the
    // first nDown cards of a pile lie face down. Cards not named lie nowhere.
    void SetPile(CPile& pile, std::initializer_list<int> images, int nDown = 0) {
        pile.RemoveAll();
        int k = 0;
        for (int n : images) {
            CCard* c = Card(n);
            c->m_bFaceUp = k++ >= nDown;
            c->m_bSelected = FALSE;
            pile.AddTail(c);
        }
    }
    void ClearBoard() {
        for (CTableauPile& p : Game()->m_tableau)
            p.RemoveAll();
        Game()->m_reserve.RemoveAll();
    }
    void Repaint() {
        m_pView->InvalidateRect(nullptr, TRUE);
        m_pView->UpdateWindow();
    }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QWidget* w = m_pView->Widget();
        QPointF pos(p);
        QMouseEvent e(type, pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos), b,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b),
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The ways a display server's pointer position reaches the view.
    enum class Delivery {
        Qt,      // through Qt's own path: rounded by Qt 6.4, fractional later
        X11At,   // as Qt 6.8 derives it under X11 from the window's fractional
                 // position (device 100, 101 at 3x): a hair short at times
        Wayland, // a Wayland position, cut to 1/256 of a logical pixel
    };
    // A press and release on device pixel (x, y) of the view's widget.
    void ClickDevicePixel(int x, int y, Delivery how) {
        QWidget* w = m_pView->Widget();
        QWindow* pWindow = w->window()->windowHandle();
        const QPoint offset = w->mapTo(w->window(), QPoint());
        const QPoint device = offset * S() + QPoint(x, y);
        const auto send = [&](QPointF scene, Qt::MouseButtons held, QEvent::Type type) {
            const QPointF global = pWindow->mapToGlobal(scene);
            if (how == Delivery::Qt) {
                qt_handleMouseEvent(pWindow, scene, global, held, Qt::LeftButton, type,
                                    Qt::NoModifier, m_nTime += 500);
                return;
            }
            QMouseEvent e(type, scene - QPointF(offset), scene, global, Qt::LeftButton, held,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        QPointF scene = QPointF(device) / S();
        if (how == Delivery::X11At) {
            const QPointF window(100.0 / S(), 101.0 / S());
            scene = (QPointF(device) + QPointF(100, 101)) / S() - window;
        } else if (how == Delivery::Wayland) {
            scene = QPointF(std::floor(scene.x() * 256), std::floor(scene.y() * 256)) / 256;
        }
        send(scene, Qt::LeftButton, QEvent::MouseButtonPress);
        send(scene, Qt::NoButton, QEvent::MouseButtonRelease);
    }
    void Press(QPoint p) { Send(QEvent::MouseButtonPress, p); }
    void Move(QPoint p) { Send(QEvent::MouseMove, p, Qt::NoButton); }
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p); }
    // A whole drag, with the extra move that brings the run under the pointer.
    void Drag(QPoint from, QPoint to) {
        Move(from);
        Press(from);
        Move(to);
        Move(to + QPoint(1, 0));
        Release(to + QPoint(1, 0));
    }
    void Key(int key) { QTest::keyClick(m_pView->Widget(), Qt::Key(key)); }

    // The card's picture covers its rectangle, apart from the rounded
    // corners, at the window's own resolution: every pixel of each block.
    bool ShowsCardAt(CCard* c, int x, int y) {
        const CCard* pic = c->m_bFaceUp ? c : m_pDeck->m_pBack;
        if (!pic->Picture() || pic->Picture()->Scale() != S())
            return false;
        const CSurface& s = m_pView->Surface();
        for (int dy = 2; dy < 94; dy += 7)
            for (int dx = 2; dx < 69; dx += 5)
                for (int j = 0; j < S(); ++j)
                    for (int i = 0; i < S(); ++i)
                        if (s.At((x + dx) * S() + i, (y + dy) * S() + j) !=
                            pic->Picture()->At(dx * S() + i, dy * S() + j))
                            return false;
        return true;
    }

    CTempProfile m_profile; // first, so it outlives everything that writes the profile
    CBoardSetUp m_board{7};
    std::unique_ptr<CDeck>& m_pDeck = m_board.m_pDeck;
    CFrameWnd& m_frame = m_board.m_frame;
    std::unique_ptr<COrvaneView>& m_pView = m_board.m_pView;
    int m_nScale = 1;
    int m_nTime = 0;
};

} // namespace

TEST_P(BoardViewTest, DealtBoardSitsOnGreenWithEveryPileInPlace) {
    ASSERT_NE(m_pDeck->m_hCardLib, nullptr) << "the card library is built next to the tests";
    EXPECT_EQ(m_pView->GetTotalSize().cy, 241);
    EXPECT_EQ(m_pView->GetTotalSize().cx, 0);
    for (int i = 0; i < 7; ++i) {
        int k = 0;
        for (POSITION pos = Game()->m_tableau[i].GetHeadPosition(); pos; ++k) {
            CCard* c = static_cast<CCard*>(Game()->m_tableau[i].GetNext(pos));
            EXPECT_EQ(c->m_x, TableauLeft(i));
            EXPECT_EQ(c->m_y, 5 + 20 * k);
        }
        EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[i].LastCard(), TableauLeft(i), 125)) << i;
    }
    int k = 0;
    for (POSITION pos = Game()->m_reserve.GetHeadPosition(); pos; ++k) {
        CCard* c = static_cast<CCard*>(Game()->m_reserve.GetNext(pos));
        EXPECT_EQ(c->m_x, 542);
        EXPECT_EQ(c->m_y, 50 + 20 * k);
    }
    // Green in the gaps, around the reserve, below the longest pile, and at
    // the rounded corners of a card.
    for (int y = 0; y < m_pView->ClientHeight(); y += 3) {
        for (int x : {0, 4, 77, 80, 533, 541, 613, 639}) {
            if (x < m_pView->ClientWidth()) {
                ASSERT_TRUE(IsGreen(x, y)) << x << "," << y;
            }
        }
    }
    for (int x = 0; x < m_pView->ClientWidth(); x += 2)
        ASSERT_TRUE(IsGreen(x, 221)) << x;
    EXPECT_TRUE(IsGreen(5, 125 + 95));
    EXPECT_TRUE(IsGreen(5 + 70, 125 + 95));
}

TEST_P(BoardViewTest, AnotherScaleRedrawsTheWholeBoardAtIt) {
    // The window moves to a screen of another pixel density.
    const int nOther = S() == 1 ? 2 : 1;
    if (!m_board.ShowAtScale(nOther))
        GTEST_SKIP() << "no offscreen screen at " << nOther << "x";
    ASSERT_EQ(m_pView->Scale(), nOther);
    m_nScale = nOther;
    const CSurface& s = m_pView->Surface();
    EXPECT_EQ(s.Width(), m_pView->ClientWidth() * nOther);
    EXPECT_EQ(s.Height(), m_pView->ClientHeight() * nOther);
    EXPECT_EQ(m_pView->GetTotalSize().cy, 241);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[i].LastCard(), TableauLeft(i), 125)) << i;
    // The reserve's last card shows the back, loaded again at that scale too.
    EXPECT_TRUE(ShowsCardAt(Game()->m_reserve.LastCard(), 542, 90));
    for (int x = 0; x < m_pView->ClientWidth(); x += 2)
        ASSERT_TRUE(IsGreen(x, 221)) << x;
}

TEST_P(BoardViewTest, TheBoardIsDrawnInTheWindowBufferAndRedrawnWhenThatIsRemade) {
    // The window buffer itself holds the board, no second window-sized
    // buffer, wherever that buffer is at the board's scale (this platform
    // keeps it at 1x on a 2x screen; then the window keeps its own).
    auto InBuffer = [&] {
        // The surface first: reaching it begins a paint, which may give the
        // buffer a new image.
        const auto* pBits = reinterpret_cast<const uchar*>(m_pView->Surface().Bits());
        QBackingStore* pStore = m_pView->Widget()->backingStore();
        if (!pStore || pStore->paintDevice()->devType() != QInternal::Image)
            return false;
        const auto* pImage = static_cast<const QImage*>(pStore->paintDevice());
        if (pImage->devicePixelRatio() != S())
            return !m_pView->DrawsInToolkitBuffer();
        return m_pView->DrawsInToolkitBuffer() && pBits >= pImage->constBits() &&
               pBits < pImage->constBits() + pImage->sizeInBytes();
    };
    ASSERT_TRUE(InBuffer());
    // A bigger window remakes the buffer; the toolkit's own paint brings the
    // whole board back into the new one.
    m_frame.resize(700, 520);
    QApplication::processEvents();
    ASSERT_TRUE(InBuffer());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[i].LastCard(), TableauLeft(i), 125)) << i;
    for (int x = 0; x < m_pView->ClientWidth(); x += 2)
        ASSERT_TRUE(IsGreen(x, m_pView->ClientHeight() - 1)) << x;
    // A picture of the window taken by the toolkit shows the same board.
    auto GrabShowsTheBoard = [&] {
        const QImage grab = m_pView->Widget()->grab().toImage();
        const CSurface& s = m_pView->Surface();
        ASSERT_EQ(grab.width(), s.Width());
        for (int y = 0; y < s.Height(); y += 7)
            for (int x = 0; x < s.Width(); x += 5)
                ASSERT_EQ(grab.pixel(x, y), s.At(x, y)) << x << "," << y;
    };
    GrabShowsTheBoard();
    // On a screen of this platform's own 2x ratio the board follows the ratio
    // the widget takes. Qt 6.4 gives it the screen's 2, which the window
    // buffer (kept at 1x here) cannot hold, so the window keeps a buffer of
    // its own; Qt 6.8 gives it its platform window's 1, and the buffer serves.
    // Either way the board is just the same.
    if (S() != 2 || !m_board.ShowAtScale(2, true))
        return;
    const int nWidgetScale = qRound(m_pView->Widget()->devicePixelRatioF());
    ASSERT_EQ(m_pView->Scale(), nWidgetScale);
    EXPECT_EQ(m_pView->DrawsInToolkitBuffer(), nWidgetScale == 1);
    m_nScale = nWidgetScale;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[i].LastCard(), TableauLeft(i), 125)) << i;
    GrabShowsTheBoard();
    // A window with a translucent background keeps its own buffer on every
    // release, as the toolkit clears such a buffer at each paint it begins.
    m_pView->Widget()->window()->setAttribute(Qt::WA_TranslucentBackground);
    m_board.ShowAtScale(2);
    m_nScale = 2;
    m_pView->InvalidateRect(nullptr, TRUE);
    m_pView->UpdateWindow();
    EXPECT_FALSE(m_pView->DrawsInToolkitBuffer());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[i].LastCard(), TableauLeft(i), 125)) << i;
    GrabShowsTheBoard();
}

TEST_P(BoardViewTest, StatusLineAfterEveryPaint) {
    // Piles as image numbers (Hearts 1..13, Spades 14..26, Diamonds 27..39,
    // Clubs 40..52), each pile King first where it matters.
    std::vector<int> suits[4];
    for (int s = 0; s < 4; ++s)
        for (int r = 13; r >= 1; --r)
            suits[s].push_back(13 * s + r);
    struct {
        const char* what;
        std::vector<std::vector<int>> piles;
        const char* text;
    } rows[] = {
        {"one move", {{7}, {6}}, "Game Complete :  0 %    Available Moves :  1"},
        {"three Sevens, each with its Six",
         {{7}, {6}, {20}, {19}, {33}, {32}},
         "Game Complete :  0 %    Available Moves :  3"},
        {"four complete suits",
         {suits[0], suits[1], suits[2], suits[3]},
         "Game Complete : 100 %    Available Moves :  0"},
    };
    for (auto& r : rows) {
        ClearBoard();
        for (size_t i = 0; i < r.piles.size(); ++i)
            for (int n : r.piles[i]) {
                Card(n)->m_bFaceUp = TRUE;
                Game()->m_tableau[i].AddTail(Card(n));
            }
        Repaint();
        EXPECT_EQ(m_frame.m_wndStatusBar.GetPaneText(0).toStdString(), r.text) << r.what;
    }
}

TEST_P(BoardViewTest, LegalDropMovesTheRunAndTurnsTheExposedCard) {
    // Pile 1: a face-down Two of spades under the Six of hearts; pile 0 ends
    // with the Seven of hearts.
    ClearBoard();
    SetPile(Game()->m_tableau[0], {7});
    SetPile(Game()->m_tableau[1], {15, 6}, 1);
    Repaint();
    const int nBeeps = BeepCount();
    const QPoint six(TableauLeft(1) + 30, 25 + 40);
    Move(six);
    Press(six);
    ASSERT_TRUE(Card(6)->m_bSelected);
    EXPECT_EQ(CWnd::GetCapture(), m_pView.get());
    // Picked up, the Six is shown where it lay; once the pointer moves on, it
    // leaves a gap in its pile and follows the pointer.
    EXPECT_TRUE(ShowsCardAt(Card(6), TableauLeft(1), 25));
    Move(QPoint(400, 300));
    Move(QPoint(401, 300));
    EXPECT_TRUE(IsGreen(TableauLeft(1) + 35, 25 + 90));
    EXPECT_TRUE(ShowsCardAt(Card(6), 400 - 30, 300 - 40));
    const QPoint onSeven(TableauLeft(0) + 30, 60);
    Move(onSeven);
    EXPECT_EQ(m_pView->CurrentCursor(), IDC_ARROW);
    Move(onSeven + QPoint(1, 0));
    EXPECT_TRUE(ShowsCardAt(Card(6), TableauLeft(0), 20));
    EXPECT_TRUE(IsGreen(400, 300)); // no trail
    Release(onSeven + QPoint(1, 0));
    EXPECT_EQ(BeepCount(), nBeeps);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(Game()->m_tableau[0].LastCard(), Card(6));
    EXPECT_FALSE(Card(6)->m_bSelected);
    EXPECT_TRUE(Card(15)->m_bFaceUp);
    QApplication::processEvents();
    EXPECT_TRUE(ShowsCardAt(Card(7), TableauLeft(0), 5) || Card(7)->m_y == 5);
    EXPECT_TRUE(ShowsCardAt(Card(6), TableauLeft(0), 25));
    EXPECT_TRUE(ShowsCardAt(Card(15), TableauLeft(1), 5));
    // No trail where the run was dragged.
    EXPECT_TRUE(IsGreen(TableauLeft(0) + 81, 200));
    EXPECT_TRUE(IsGreen(TableauLeft(1) + 35, 130));
}

TEST_P(BoardViewTest, RefusalsBeepOnceAndLeaveTheBoardAlone) {
    ClearBoard();
    SetPile(Game()->m_tableau[0], {7});
    SetPile(Game()->m_tableau[1], {15, 5}, 1); // Five of hearts will not go on a Seven
    SetPile(Game()->m_tableau[2], {16, 17, 18}, 3);
    SetPile(Game()->m_reserve, {40, 41, 42}, 3); // face down: no pile ends with an Ace
    SetPile(Game()->m_tableau[3], {6});          // the one move left: the Five onto this Six
    Repaint();
    ASSERT_FALSE(Game()->IsOver());
    struct {
        const char* what;
        QPoint press;
    } presses[] = {
        {"face-down card", {TableauLeft(2) + 30, 10}},
        {"empty spot inside a band", {TableauLeft(4) + 30, 60}},
        {"gap between bands", {78, 10}},
        {"face-down reserve", {560, 60}},
    };
    for (auto& p : presses) {
        const int n = BeepCount();
        Press(p.press);
        Release(p.press);
        EXPECT_EQ(BeepCount(), n + 1) << p.what;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << p.what;
    }
    // A drop the rules refuse: back home, one beep, nothing selected.
    const QPoint five(TableauLeft(1) + 30, 60);
    int n = BeepCount();
    Move(five);
    Press(five);
    Move(QPoint(TableauLeft(0) + 20, 100));
    EXPECT_EQ(m_pView->CurrentCursor(), IDC_NO);
    Move(QPoint(79, 100)); // between two bands
    EXPECT_EQ(m_pView->CurrentCursor(), IDC_NO);
    Release(QPoint(TableauLeft(0) + 20, 100));
    EXPECT_EQ(BeepCount(), n + 1);
    // The board is idle again: the arrow, not the "no" sign of the drag.
    EXPECT_EQ(m_pView->CurrentCursor(), IDC_ARROW);
    EXPECT_EQ(m_pView->Widget()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Game()->m_tableau[1].LastCard(), Card(5));
    EXPECT_FALSE(Card(5)->m_bSelected);
    QApplication::processEvents();
    EXPECT_TRUE(ShowsCardAt(Card(5), TableauLeft(1), 25));
    EXPECT_TRUE(IsGreen(TableauLeft(0) + 35, 150));
    // A drop back onto the run's own pile is a move, without a beep.
    n = BeepCount();
    Drag(five, five + QPoint(5, 30));
    EXPECT_EQ(BeepCount(), n);
    EXPECT_EQ(Game()->m_tableau[1].LastCard(), Card(5));
    EXPECT_EQ(Game()->m_tableau[1].GetCount(), 2);
}

TEST_P(BoardViewTest, EveryDevicePixelAroundACardsEdgesActsOnItsBoardPixel) {
    // Pile 3's last card; a press on it, its edge lines included, picks it
    // up (and the release puts it back, silently), a press beside it beeps.
    // Each device pixel of a board pixel must do what that board pixel does.
    CCard* pLast = Game()->m_tableau[3].LastCard();
    const int left = pLast->m_x, top = pLast->m_y;
    const int right = left + CARD_WIDTH, bottom = top + CARD_HEIGHT;
    const int midX = left + 30, midY = top + 60;
    struct {
        const char* what;
        int x, y;
        bool bTakes;
    } pixels[] = {
        {"bottom edge row", midX, bottom, true},
        {"row below", midX, bottom + 1, false},
        {"left edge column", left, midY, true},
        {"column left of it", left - 1, midY, false},
        {"right edge column", right, midY, true},
        {"column right of it", right + 1, midY, false},
        {"top row, under the card above", midX, top, true},
    };
    for (Delivery how : {Delivery::Qt, Delivery::X11At, Delivery::Wayland})
        for (auto& p : pixels)
            for (int j = 0; j < S(); ++j)
                for (int i = 0; i < S(); ++i) {
                    SCOPED_TRACE(testing::Message() << p.what << ", device pixel " << i << "," << j
                                                    << ", delivery " << int(how));
                    const int n = BeepCount();
                    ClickDevicePixel(p.x * S() + i, p.y * S() + j, how);
                    EXPECT_EQ(BeepCount(), p.bTakes ? n : n + 1);
                    EXPECT_EQ(Game()->m_tableau[3].LastCard(), pLast);
                    EXPECT_FALSE(pLast->m_bSelected);
                    EXPECT_EQ(CWnd::GetCapture(), nullptr);
                }
}

TEST_P(BoardViewTest, RunDraggedLeftOfTheWindowWrapsOutOfSight) {
    const QPoint last(TableauLeft(3) + 30, 125 + 40);
    Move(last);
    Press(last);
    Move(QPoint(-10, 100));
    Move(QPoint(-12, 100));
    EXPECT_EQ(Game()->m_ptLast.x, 65536 - 12);
    EXPECT_EQ(Game()->m_ptLast.y, 100);
    // Nothing of the run shows on the window while it is off to the side.
    EXPECT_TRUE(IsGreen(TableauLeft(3) + 35, 210));
    Release(QPoint(-12, 100));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(Game()->m_tableau[3].GetCount(), 7);
}

TEST_P(BoardViewTest, SixKeysScrollATallBoardAndNoOthers) {
    // One pile of all 13 spades plus 10 more cards: 23 cards, 561 pixels high.
    ClearBoard();
    CPile& p = Game()->m_tableau[0];
    for (int n = 14; n <= 36; ++n) {
        Card(n)->m_bFaceUp = TRUE;
        p.AddTail(Card(n));
    }
    Repaint();
    ASSERT_EQ(m_pView->GetTotalSize().cy, 101 + 20 * 23);
    const int nMax = m_pView->MaxScrollPosition();
    ASSERT_GT(nMax, 40);
    struct {
        int key;
        int y;
    } steps[] = {
        {Qt::Key_Down, 20},   {Qt::Key_Down, 40},    {Qt::Key_Up, 20},  {Qt::Key_End, nMax},
        {Qt::Key_Left, nMax}, {Qt::Key_Right, nMax}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, nMax},
        {Qt::Key_PageUp, 0},  {Qt::Key_A, 0},
    };
    for (auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(m_pView->GetScrollPosition().y, s.y) << s.key;
    }
    // Scrolled to the bottom, the board still reads right: the last card sits
    // at its board place less the scroll position.
    Key(Qt::Key_End);
    m_pView->UpdateWindow();
    CCard* pLast = p.LastCard();
    EXPECT_TRUE(ShowsCardAt(pLast, 5, pLast->m_y - nMax));
    // And a press there picks up that card.
    Press(QPoint(30, pLast->m_y - nMax + 50));
    EXPECT_TRUE(pLast->m_bSelected);
    Release(QPoint(30, pLast->m_y - nMax + 50));
}

TEST_P(BoardViewTest, ScrollBarShowsWholeAfterAnySequenceOfResizes) {
    QWidget* pBar = m_pView->VerticalBar();
    QWidget* pBox = m_pView->Container();
    // Window heights, one resize each; the dealt board is 241 pixels high.
    struct {
        const char* what;
        std::vector<int> heights;
    } rows[] = {
        {"one resize", {210}},
        {"many small ones", {470, 400, 330, 260, 210}},
        {"shrink then grow", {150, 600}},
        {"grow then shrink", {700, 200}},
        {"shrink twice", {250, 180}},
    };
    for (auto& r : rows) {
        m_frame.resize(640, 480);
        QApplication::processEvents();
        for (int h : r.heights) {
            m_frame.resize(640, h);
            QApplication::processEvents();
            m_pView->UpdateWindow();
        }
        const bool bNeeded = m_pView->ClientHeight() < 241;
        EXPECT_EQ(pBar->isVisible(), bNeeded) << r.what;
        if (bNeeded) {
            EXPECT_GE(pBar->width(), 10) << r.what;
            EXPECT_EQ(pBar->geometry().right(), pBox->width() - 1) << r.what;
            EXPECT_EQ(pBar->height(), pBox->height()) << r.what;
        }
        EXPECT_EQ(m_pView->ClientWidth() + (bNeeded ? pBar->width() : 0), pBox->width()) << r.what;
    }
}

TEST_P(BoardViewTest, TinyWindowsPaintScrollAndTakeInput) {
    // The view's box at 0 and 1 pixel in each direction, and a frame too
    // narrow for the scroll bar beside any of the board.
    const QSize sizes[] = {{0, 0},   {0, 1},   {1, 0},   {1, 1},    {0, 300},
                           {1, 300}, {300, 0}, {300, 1}, {10, 150}, {640, 480}};
    for (const QSize& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width() << "x" << s.height());
        m_pView->Container()->resize(s);
        QApplication::processEvents();
        Repaint();
        for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp})
            Key(key);
        Drag(QPoint(0, 0), QPoint(s.width(), s.height()));
        QApplication::processEvents();
        EXPECT_EQ(m_pView->ClientWidth() +
                      (m_pView->VerticalBar()->isVisible() ? m_pView->VerticalBar()->width() : 0),
                  s.width());
        EXPECT_EQ(m_pView->ClientHeight(), s.height());
    }
    for (const QSize& s : {QSize(1, 1), QSize(10, 150), QSize(640, 480)}) {
        m_frame.resize(s);
        QApplication::processEvents();
        Repaint();
        Key(Qt::Key_End);
    }
    EXPECT_TRUE(ShowsCardAt(Game()->m_tableau[0].LastCard(), TableauLeft(0), 125));
}

INSTANTIATE_TEST_SUITE_P(Scales, BoardViewTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "x" + std::to_string(i.param);
                         });
