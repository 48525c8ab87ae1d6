// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's paint inside Qt's: what is painted there, and what waits.
#include "platform/window.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A window whose first paint asks for a strip to be erased, as the board does
// when its scroll range changes while it paints.
class CAskingWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        if (m_bAsk) {
            m_bAsk = false;
            RECT strip{0, 80, 200, 100};
            InvalidateRect(&strip, TRUE);
        }
    }
    BOOL OnEraseBkgnd(CDC* pDC) override {
        ++m_nErased;
        return CWnd::OnEraseBkgnd(pDC);
    }

    bool m_bAsk = false;
    int m_nErased = 0;
};

TEST(WindowPaint, AnEraseAskedForInsideQtsPaintIsKeptWhenPartOfTheUpdateWaits) {
    CAskingWnd wnd;
    QWidget* pWidget = wnd.Widget();
    pWidget->resize(200, 100);
    pWidget->show();
    QApplication::processEvents();
    ASSERT_TRUE(wnd.DrawsInToolkitBuffer());
    // Over a scale Qt's buffer can't hold and back, the window takes Qt's
    // buffer up again, holding nothing of it until Qt paints there.
    wnd.SetScale(2);
    wnd.Surface();
    wnd.SetScale(1);
    wnd.OnPaint();
    ASSERT_TRUE(wnd.DrawsInToolkitBuffer());
    ASSERT_TRUE(wnd.UpdateRegion().isEmpty());
    // Two parts wait without erasing; Qt paints only the first.
    RECT first{0, 0, 50, 50}, second{150, 0, 200, 50};
    wnd.InvalidateRect(&first, FALSE);
    wnd.InvalidateRect(&second, FALSE);
    wnd.m_bAsk = true;
    wnd.m_nErased = 0;
    pWidget->repaint(QRect(0, 0, 50, 50));
    ASSERT_FALSE(wnd.m_bAsk) << "Qt's paint drew nothing";
    // What Qt's buffer lost is drawn whole, background first.
    EXPECT_EQ(wnd.m_nErased, 1);
    EXPECT_EQ(wnd.UpdateRegion(), QRegion(150, 0, 50, 50) + QRegion(0, 80, 200, 20));
    // The paint of what waited erases, as the strip asked.
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_nErased, 2);
    EXPECT_TRUE(wnd.UpdateRegion().isEmpty());
}

} // namespace
