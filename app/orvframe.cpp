// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: building the window, dispatching commands, help mode.
#include "orvframe.h"

#include "helpwindow.h"
#include "messagebox.h"
#include "orvaneapp.h"
#include "resources.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>

namespace {
// Turns menu items and shortcuts into command ids that all pass through OnCommand, which runs the
// matching handler on the document, the view or the application. Help mode diverts that path:
// while m_bHelpMode is set, the next command or click asks for help instead of acting, and the
// mode ends. Discarding an unfinished game, by a new deal or by closing, first goes through
// AskAbandon, unless the close was confirmed beforehand.
const char* const kAbandonText = "Do you wish to abondon this game?";
const char* const kAbandonCaption = "Abandon Game";
} // namespace

COrvFrame::COrvFrame(COrvaneDoc* pDoc) : m_pDoc(pDoc) {
    // The document must already have its title, since the caption is composed once, here.
    // InitInstance calls OnNewDocument before it builds the frame, which gives "Patience —
    // Orvane".
    UpdateTitle();
    SetIdlePrompt(LoadString(AFX_IDS_IDLEMESSAGE));
    BuildMenus();
    for (const CAccelerator& a : Accelerators()) {
        auto* pShortcut = new QShortcut(QKeySequence(a.nKey), this);
        pShortcut->setContext(Qt::WindowShortcut);
        const UINT nId = a.nId;
        connect(pShortcut, &QShortcut::activated, this, [this, nId] { OnCommand(nId); });
    }
    resize(640, 480);
}

COrvFrame::~COrvFrame() {
    // The view's widgets belong to this window and go with it; the view object
    // itself is ours.
    delete m_pView;
}

void COrvFrame::UpdateTitle() {
    // Document first, then the program, the way Linux desktops name windows.
    // Composed here rather than by Qt, which would add the program's name to
    // every dialog's caption too.
    setWindowTitle(m_pDoc->GetTitle() + QStringLiteral(" \u2014 ") + LoadString(AFX_IDS_APP_TITLE));
}

void COrvFrame::BuildMenus() {
    for (const CMenuDef& def : MainMenu()) {
        QMenu* pMenu = menuBar()->addMenu(QString::fromLatin1(def.pszTitle));
        WatchMenu(pMenu);
        for (const CMenuItem& item : def.items) {
            if (!item.nId) {
                pMenu->addSeparator();
                continue;
            }
            // In "&New\tF2" the part after the tab is only displayed as the key. The key itself is
            // bound by the QShortcut made in the constructor; giving the action the same shortcut
            // would make F2 ambiguous to Qt, and neither would fire normally.
            QAction* pAction = pMenu->addAction(QString::fromLatin1(item.pszText));
            pAction->setStatusTip(CommandPrompt(item.nId));
            pAction->setData(item.nId);
            const UINT nId = item.nId;
            connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
            m_actions.insert(nId, pAction);
        }
    }
}

int COrvFrame::OnCreate() {
    if (!m_wndStatusBar.Create(this))
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    // Made only after the status bar has succeeded, so on an early return m_pView is still null,
    // which the destructor's delete accepts.
    m_pView = new COrvaneView(m_pDoc, this);
    setCentralWidget(m_pView->Container());
    m_pView->OnCreate();
    m_pView->Widget()->setFocus();
    ShowIdlePrompt();
    return 0;
}

void COrvFrame::OnCommand(UINT nId) {
    if (m_bHelpMode) {
        // In help mode a command shows its help instead of running.
        LeaveHelpMode();
        // The command's own id serves as the help context, 32775 for New for instance, where the
        // other calls pass one of the HELPCTX_ topics.
        WinHelp(nId, HELP_CONTEXT);
        return;
    }
    switch (nId) {
    case ID_GAME_NEW:
        OnGameNew();
        break;
    case ID_GAME_STATISTICS:
        OnGameStatistics();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_OPTIONS_DECK:
        OnOptionsDeck();
        break;
    case ID_OPTIONS_RESETSTATISTICS:
        OnOptionsResetStatistics();
        break;
    case ID_HELP_INDEX:
    case ID_DEFAULT_HELP:
    case ID_HELP:
        WinHelp(HELPCTX_CONTENTS, HELP_CONTEXT);
        break;
    case ID_HELP_USING:
        WinHelp(HELPCTX_USINGHELP, HELP_CONTEXT);
        break;
    case ID_HELP_HOWTOPLAY:
        OnHelpHowToPlay();
        break;
    case ID_CONTEXT_HELP:
        EnterHelpMode();
        break;
    case ID_APP_ABOUT:
        theApp.OnAppAbout();
        break;
    default:
        break;
    }
}

int COrvFrame::AskAbandon() {
    return Ask([this] {
        return MessageBox(this, QString::fromLatin1(kAbandonText),
                          QString::fromLatin1(kAbandonCaption), MB_YESNO | MB_ICONQUESTION);
    });
}

void COrvFrame::OnGameNew() {
    // A finished game is replaced without a question. NewGame deletes the old CGame, so a pointer
    // taken from GetGame before this call must not be used after it.
    if (m_pDoc->GetGame()->IsOver() || AskAbandon() == IDYES)
        m_pDoc->NewGame();
    m_pView->InvalidateRect(nullptr, TRUE);
}

void COrvFrame::OnGameStatistics() {
    m_pDoc->GetGame()->ShowStatistics();
}

void COrvFrame::OnOptionsDeck() {
    m_pDoc->m_deck.ChooseBack();
    m_pView->InvalidateRect(nullptr, TRUE);
}

void COrvFrame::OnOptionsResetStatistics() {
    m_pDoc->GetGame()->ResetStatistics();
}

void COrvFrame::OnClose() {
    // Refusing returns before the base class and the application hear of the close, so the game
    // goes on.
    if (!m_bCloseConfirmed && !m_pDoc->GetGame()->IsOver() && AskAbandon() != IDYES)
        return;
    // Set before the calls below, so a further close during shut-down does not ask again.
    m_bCloseConfirmed = true;
    CFrameWnd::OnClose();
    theApp.OnFrameClosing();
}

void COrvFrame::CloseConfirmed() {
    m_bCloseConfirmed = true;
    close();
}

void COrvFrame::OnHelpHowToPlay() {
    theApp.WinHelp(HELPCTX_HOWTOPLAY, HELP_CONTEXT);
}

void COrvFrame::WinHelp(DWORD dwData, UINT) {
    CHelpWindow::Instance()->ShowContext(dwData);
}

void COrvFrame::EnterHelpMode() {
    // Reached only from OnCommand with the mode off, so the cursor and the filter are never
    // installed twice. Shift+F1 pressed in help mode leaves it and shows help for 57668.
    m_bHelpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    m_wndStatusBar.SetPaneText(0, LoadString(AFX_IDS_HELPMODEMESSAGE));
    qApp->installEventFilter(this);
}

void COrvFrame::LeaveHelpMode() {
    // Qt stacks override cursors, so each one set needs exactly one restore; this test keeps the
    // pairs matched.
    if (!m_bHelpMode)
        return;
    m_bHelpMode = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    ShowIdlePrompt();
}

bool COrvFrame::eventFilter(QObject* pWatched, QEvent* e) {
    if (!m_bHelpMode)
        return false;
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        LeaveHelpMode();
        return true;
    }
    // Qt offers a press to the native window object before the widget under the pointer. Letting
    // non-widgets pass means the widget gets its turn here, and makes the cast below valid.
    if (e->type() != QEvent::MouseButtonPress || !pWatched->isWidgetType())
        return false;
    auto* pWidget = static_cast<QWidget*>(pWatched);
    // Menus open as usual; choosing an item then shows its help.
    if (qobject_cast<QMenuBar*>(pWidget) || qobject_cast<QMenu*>(pWidget))
        return false;
    // The filter and cursor go before the help window opens, so clicks there act normally.
    LeaveHelpMode();
    const bool bBoard = m_pView && (pWidget == m_pView->Widget());
    WinHelp(bBoard ? HELPCTX_HOWTOPLAY : HELPCTX_CONTENTS, HELP_CONTEXT);
    // Swallows the press, so the clicked card or button does not react as well.
    return true;
}
