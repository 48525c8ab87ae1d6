// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: creation, close requests, and the prompts in pane 0.
#include "frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWindow>

BOOL CStatusBar::Create(CFrameWnd* pParent, UINT) {
    m_pBar = new QStatusBar(pParent);
    m_pBar->setSizeGripEnabled(true);
    pParent->setStatusBar(m_pBar);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* pIds, int nCount) {
    // One stretching message pane and no key-state indicators is all we show.
    return m_pBar && pIds && nCount == 1 && pIds[0] == ID_SEPARATOR;
}

void CStatusBar::SetPaneText(int nIndex, const QString& text, BOOL) {
    if (!m_pBar || nIndex != 0 || m_pBar->currentMessage() == text)
        return;
    m_pBar->showMessage(text);
}

QString CStatusBar::GetPaneText(int nIndex) const {
    return m_pBar && nIndex == 0 ? m_pBar->currentMessage() : QString();
}

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::Create() {
    return OnCreate() == 0;
}

int CFrameWnd::OnCreate() {
    return 0;
}

void CFrameWnd::OnClose() {
    m_bCloseAccepted = true;
}

void CFrameWnd::ShowIdlePrompt() {
    m_wndStatusBar.SetPaneText(0, m_strIdle);
}

namespace {

// The menu bar held by the keyboard (Alt) is a menu in use: a highlighted
// menu title has no prompt, and letting go (Escape, or a command) brings the
// idle prompt back as a closing menu does.
class CMenuBarWatch : public QObject {
public:
    CMenuBarWatch(CFrameWnd* pFrame, QWidget* pBar) : QObject(pFrame), m_pFrame(pFrame) {
        // The widget the keyboard comes from when Alt takes it to the menu bar.
        connect(qApp, &QApplication::focusChanged, this,
                [this, pBar](QWidget* pOld, QWidget* pNow) {
                    if (pNow == pBar && pOld && pOld != pBar && pOld->window() == m_pFrame)
                        m_pHome = pOld;
                });
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* e) override {
        auto* pBar = static_cast<QWidget*>(pWatched);
        if (e->type() == QEvent::Shortcut && pBar->hasFocus() && m_pHome) {
            // Alt and a letter while Alt already holds the menu bar: the
            // keyboard goes home first, or the menu bar would keep it once
            // the menu closes and the board's keys would stop working.
            m_pHome->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (QApplication::activePopupWidget())
            return false;
        if (e->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(e)->reason() == Qt::MenuBarFocusReason)
            m_pFrame->m_wndStatusBar.SetPaneText(0, QString());
        else if (e->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            m_pFrame->ShowIdlePrompt();
        return false;
    }

private:
    CFrameWnd* m_pFrame;
    QPointer<QWidget> m_pHome;
};

} // namespace

void CFrameWnd::WatchMenu(QMenu* pMenu) {
    // At once, not later: a later idle prompt would land over the prompt of
    // the menu that Left or Right opens next.
    connect(pMenu, &QMenu::aboutToHide, this, [this] { ShowIdlePrompt(); });
    // A menu that opens with nothing highlighted has no prompt to show.
    connect(pMenu, &QMenu::aboutToShow, this, [this] { m_wndStatusBar.SetPaneText(0, QString()); });
    if (!m_pMenuBarWatch) {
        m_pMenuBarWatch = new CMenuBarWatch(this, menuBar());
        menuBar()->installEventFilter(m_pMenuBarWatch);
    }
}

bool CFrameWnd::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Only a menu in use speaks in the pane: an open menu (an item without
        // a prompt leaves it empty) or the menu bar held by the keyboard. The
        // pointer merely passing over the menu bar leaves the pane alone.
        const QWidget* pBar = menuWidget();
        if (QApplication::activePopupWidget() || (pBar && pBar->hasFocus()))
            m_wndStatusBar.SetPaneText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

namespace {

// Drops the window system's close requests.
class CCloseRequestGuard : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Close)
            return false;
        e->ignore();
        return true;
    }
};

} // namespace

int CFrameWnd::Ask(const std::function<int()>& ask) {
    CCloseRequestGuard guard;
    const QPointer<QWindow> pWindow = windowHandle();
    if (pWindow)
        pWindow->installEventFilter(&guard);
    const int nAnswer = ask();
    if (pWindow)
        pWindow->removeEventFilter(&guard);
    return nAnswer;
}

void CFrameWnd::closeEvent(QCloseEvent* e) {
    m_bCloseAccepted = false;
    OnClose();
    if (m_bCloseAccepted)
        e->accept();
    else
        e->ignore();
}
