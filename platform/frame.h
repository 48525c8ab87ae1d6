// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame window and its status bar with one shared text pane.
#pragma once

#include "types.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class CFrameWnd;
class QStatusBar;

constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;

class CStatusBar {
public:
    BOOL Create(CFrameWnd* pParent, UINT nId = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* pIds, int nCount);
    // Pane 0 holds the menu prompts and the game's status line alike.
    void SetPaneText(int nIndex, const QString& text, BOOL bUpdate = TRUE);
    QString GetPaneText(int nIndex) const;
    QStatusBar* Bar() const { return m_pBar; }

private:
    QStatusBar* m_pBar = nullptr;
};

class CFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    CFrameWnd();

    // Builds the window: OnCreate runs, and a false result means no window.
    BOOL Create();
    // A close request: OnClose decides; the base version lets it through.
    virtual void OnClose();
    // The prompt shown when no menu item is highlighted.
    void SetIdlePrompt(const QString& text) { m_strIdle = text; }
    void ShowIdlePrompt();
    // Adds a menu whose closing brings the idle prompt back.
    void WatchMenu(class QMenu* pMenu);
    // Runs ask, a question in a modal window over the frame, and returns its
    // answer. While it is open the window system's close requests are
    // dropped: one question at a time, and a request that came during the
    // question of a close would find Qt's close under way, and Qt would take
    // the window down beneath the question.
    int Ask(const std::function<int()>& ask);

    CStatusBar m_wndStatusBar;

protected:
    virtual int OnCreate();
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_strIdle;
    QObject* m_pMenuBarWatch = nullptr;
    bool m_bCloseAccepted = false;
};
