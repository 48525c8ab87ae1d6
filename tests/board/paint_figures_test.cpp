// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The paint paths' counted figures, which a slower machine cannot change: pixels written,
// allocations.
#include "tests/common/paint_figures.h"
#include "tests/common/temp_profile.h"

#include <QFocusEvent>
#include <gtest/gtest.h>

namespace {

// At device scale 1 and 2, on the offscreen screens of those ratios.
class PaintFiguresTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_board.ShowAtScale(GetParam());
        ASSERT_EQ(m_board.m_pView->Scale(), GetParam());
    }

    CTempProfile m_profile;
    CBoardSetUp m_board{7};
};

TEST_P(PaintFiguresTest, CardDrawsAllocateNothing) {
    bool bReplaced = false;
    EXPECT_EQ(AllocsPerCardDraw(m_board, &bReplaced), 0.0);
    EXPECT_FALSE(bReplaced);
}

// A drag step writes only the run's old and new place (the bench's target
// allows half as much again), and a full repaint each pixel of the client
// area about once.
TEST_P(PaintFiguresTest, PaintsWriteOnlyWhatChanges) {
    ASSERT_TRUE(PickUpRun(m_board));
    std::vector<CPoint> path = DragPath();
    path.resize(300);
    const CPaintFigures drag = DragSweep(m_board, GetParam(), path);
    CWnd::ReleaseCapture();
    ASSERT_GT(drag.nNeeded, 0u);
    EXPECT_LE(drag.WrittenPerNeeded(), 1.5);
    const CPaintFigures full = FullRepaints(m_board, 3);
    EXPECT_GE(full.WrittenPerNeeded(), 1.0);
    EXPECT_LE(full.WrittenPerNeeded(), 1.1);
}

// The board shows no focus: the window's activation and focus changes send
// the compositor no frame (on Wayland a second buffer while it holds the first).
TEST_P(PaintFiguresTest, FocusAndActivationPaintNothing) {
    struct CPaints : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
        int n = 0;
    } paints;
    QWidget* pBoard = m_board.m_pView->Widget();
    ShowOnScreen();
    pBoard->installEventFilter(&paints);
    for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        QEvent e(type);
        QApplication::sendEvent(pBoard->window(), &e);
    }
    for (QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent e(type, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(pBoard, &e);
    }
    ShowOnScreen();
    EXPECT_EQ(paints.n, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintFiguresTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

} // namespace
