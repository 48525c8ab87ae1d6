// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: menus, accelerators, the status bar, the board view, commands.
#pragma once

#include "orvanedoc.h"
#include "platform/frame.h"

#include <QHash>

class QAction;
class COrvaneView;

class COrvFrame : public CFrameWnd {
    Q_OBJECT
public:
    explicit COrvFrame(COrvaneDoc* pDoc);
    ~COrvFrame() override;

    COrvaneDoc* GetActiveDocument() const { return m_pDoc; }
    COrvaneView* GetView() const { return m_pView; }
    // Every menu item and accelerator arrives here.
    void OnCommand(UINT nId);
    QAction* CommandAction(UINT nId) const { return m_actions.value(nId); }

    void OnGameNew();
    void OnGameStatistics();
    void OnOptionsDeck();
    void OnOptionsResetStatistics();
    void OnClose() override;
    void OnHelpHowToPlay();
    // Every help request passes here; it opens the topic for the context.
    virtual void WinHelp(DWORD dwData, UINT nCmd);
    bool InHelpMode() const { return m_bHelpMode; }
    // Ends the run without the question, as when the session or a signal ends it.
    void CloseConfirmed();

protected:
    int OnCreate() override;
    bool eventFilter(QObject* pWatched, QEvent* e) override;

private:
    void BuildMenus();
    void UpdateTitle();
    void EnterHelpMode();
    void LeaveHelpMode();
    // "Do you wish to abondon this game?", Yes or No.
    int AskAbandon();

    COrvaneDoc* m_pDoc;
    COrvaneView* m_pView = nullptr;
    QHash<UINT, QAction*> m_actions;
    bool m_bHelpMode = false;
    bool m_bCloseConfirmed = false;
};
