// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: menus, keys, prompts, the abandon question, shut-down.
#include "app/resources.h"
#include "app_fixture.h"
#include "board/view.h"

#include "app/helpwindow.h"
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class FrameTest : public CAppTest {
protected:
    // Answers every question with the given button and counts the questions.
    void Answer(int nButton) {
        // Every call starts the count afresh, so a test that calls Answer again counts only the
        // questions since then.
        m_nQuestions = 0;
        // The button is captured by value because the hook is called long after Answer has
        // returned.
        SetMessageBoxHook([this, nButton](const QString& text, const QString& caption, UINT nType) {
            ++m_nQuestions;
            m_lastText = text.toStdString();
            m_lastCaption = caption.toStdString();
            m_nLastType = nType;
            return nButton;
        });
    }
    // A board with no move left: every pile empty.
    void FinishGame() {
        // Clearing the tableau and the reserve is enough for IsOver(); the assertion below proves
        // it before a test relies on it.
        for (CTableauPile& p : Doc()->GetGame()->m_tableau)
            p.RemoveAll();
        Doc()->GetGame()->m_reserve.RemoveAll();
        ASSERT_TRUE(Doc()->GetGame()->IsOver());
    }
    std::string Pane() { return Frame()->m_wndStatusBar.GetPaneText(0).toStdString(); }

    int m_nQuestions = 0;
    std::string m_lastText, m_lastCaption;
    UINT m_nLastType = 0;
};

} // namespace

TEST_F(FrameTest, MenusHoldTheItemsInOrder) {
    std::vector<std::string> got;
    // Flattens the menu bar into one list: each title, then its items as text=command number, with
    // "-" for a separator. Order, wording and numbers are thus checked in one comparison.
    for (QAction* pMenuAction : Frame()->menuBar()->actions()) {
        got.push_back(pMenuAction->text().toStdString());
        for (QAction* a : pMenuAction->menu()->actions())
            got.push_back(a->isSeparator()
                              ? "-"
                              : a->text().toStdString() + "=" + std::to_string(a->data().toUInt()));
    }
    const std::vector<std::string> want = {
        "&Game",
        "&New\tF2=32775",
        "&Statistics...=32774",
        "-",
        "E&xit=57665",
        "&Options",
        "&Deck...=32772",
        "&Reset Statistics=32773",
        "&Help",
        "&Index=57666",
        "&Using Help=57667",
        "&How to play=32771",
        "-",
        "&About Orvane...=57664",
    };
    EXPECT_EQ(got, want);
}

TEST_F(FrameTest, OnlyF1ShiftF1AndF2AreBound) {
    std::vector<std::string> keys;
    for (QShortcut* s : Frame()->findChildren<QShortcut*>())
        keys.push_back(s->key().toString().toStdString());
    // Children come in the order they were created, which does not matter here, so the names are
    // sorted first.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"F1", "F2", "Shift+F1"}));
    // The F2 in the text of New is only a label. Were the key also set on the action, Qt would
    // find it ambiguous beside the frame's own shortcut and trigger neither plainly.
    for (QAction* pMenuAction : Frame()->menuBar()->actions())
        for (QAction* a : pMenuAction->menu()->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
}

TEST(VersionBlock, HoldsTheReleaseAndItsStringsInOrder) {
    const CVersionInfo& v = VersionInfo();
    const unsigned want[4] = {1, 0, 0, 2};
    EXPECT_TRUE(std::equal(want, want + 4, v.fileVersion));
    EXPECT_TRUE(std::equal(want, want + 4, v.productVersion));
    EXPECT_EQ(v.dwFlagsMask, 0x3Fu);
    EXPECT_EQ(v.dwFlags, 0u);
    EXPECT_EQ(v.dwOS, 4u);
    EXPECT_EQ(v.dwType, 1u);
    // The block's name repeats the two numbers checked at the end in hexadecimal: 0409 is the
    // language, and 04b0 is 4 * 256 + 176 = 1200, the code page.
    EXPECT_STREQ(v.pszStringBlock, "040904b0");
    std::vector<std::string> keys;
    for (const auto& [key, value] : v.strings)
        keys.push_back(key);
    // The order is tested before single values because the checks below pick strings by position:
    // 0, 3 and 7.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName",
                        "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"}));
    EXPECT_STREQ(v.strings[0].second, "Yet another patience game!");
    EXPECT_STREQ(v.strings[3].second, "1, 0, 0, 2");
    EXPECT_STREQ(v.strings[7].second, "ORVANE Application");
    EXPECT_EQ(v.wLanguage, 0x0409);
    EXPECT_EQ(v.wCodePage, 1200);
}

TEST_F(FrameTest, MenuPromptsShowInThePaneAndTheIdlePromptAfterwards) {
    // An empty prompt means that the item clears the pane while highlighted; it must not leave the
    // text of the item before.
    struct {
        UINT nId;
        const char* prompt;
    } rows[] = {
        {ID_GAME_NEW, "Start a new game."},
        {ID_GAME_STATISTICS, "Display game statistics"},
        {ID_APP_EXIT, "Quit Orvane."},
        {ID_OPTIONS_DECK, ""},
        {ID_OPTIONS_RESETSTATISTICS, "Reset game statistics."},
        {ID_HELP_INDEX, "List Help topics"},
        {ID_HELP_USING, "Display instructions about how to use help"},
        {ID_HELP_HOWTOPLAY, ""},
    };
    for (auto& r : rows) {
        QAction* a = Frame()->CommandAction(r.nId);
        ASSERT_NE(a, nullptr);
        // Highlighted in its open menu.
        auto* pMenu = qobject_cast<QMenu*>(a->parent());
        ASSERT_NE(pMenu, nullptr);
        // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
        pMenu->popup(QPoint(0, 0));
        // Sends the frame the status tip event that highlighting the item would send.
        a->showStatusText(Frame());
        EXPECT_EQ(Pane(), r.prompt) << r.nId;
        pMenu->hide();
    }
    QMenu* pGame = Frame()->menuBar()->actions().first()->menu();
    pGame->popup(QPoint(0, 0));
    // At once; the paint of the board it uncovered follows.
    pGame->hide();
    // This has to be read before events are processed, because the paint that follows puts the
    // status line in its place.
    EXPECT_EQ(Pane(), "For Help, press F1");
    QApplication::processEvents();
    // The board's next paint writes the status line over it again.
    Frame()->GetView()->InvalidateRect(nullptr, FALSE);
    // Paints at once instead of waiting for the event loop, so the pane can be read on the next
    // line.
    Frame()->GetView()->UpdateWindow();
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // percentage open.
    EXPECT_EQ(Pane().rfind("Game Complete : ", 0), 0u) << Pane();
}

TEST_F(FrameTest, PointerOverTheMenuBarLeavesTheStatusLine) {
    QMenuBar* pBar = Frame()->menuBar();
    COrvaneView* pView = Frame()->GetView();
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    // The line is kept as it stands, so that any change caused by the pointer shows and not just
    // the loss of its prefix.
    const std::string status = Pane();
    ASSERT_EQ(status.rfind("Game Complete : ", 0), 0u) << status;
    // Passing over each menu title, then back to the board: no menu is in use.
    auto MoveOverBar = [&](QPoint p) {
        // The event goes straight to the menu bar with no button down, so the result does not
        // depend on where the real pointer is.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), pBar->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pBar, &e);
        QApplication::processEvents();
    };
    for (QAction* pTitle : pBar->actions()) {
        MoveOverBar(pBar->actionGeometry(pTitle).center());
        EXPECT_EQ(Pane(), status) << pTitle->text().toStdString();
    }
    // A point close to the right edge of the bar, to cover leaving the titles as well as crossing
    // them.
    MoveOverBar(QPoint(pBar->width() - 2, 2));
    EXPECT_EQ(Pane(), status);
    // A menu that opens with nothing highlighted shows no prompt.
    QMenu* pGame = pBar->actions().first()->menu();
    pGame->popup(pBar->mapToGlobal(pBar->actionGeometry(pBar->actions().first()).bottomLeft()));
    // Opening a menu already counts as using it: the status line goes, but with no item
    // highlighted there is nothing to show instead.
    EXPECT_EQ(Pane(), "");
    pGame->hide();
    EXPECT_EQ(Pane(), "For Help, press F1");
}

TEST_F(FrameTest, NewGameAsksOnlyWhileTheGameIsUnfinished) {
    CGame* pFirst = Doc()->GetGame();
    ASSERT_FALSE(pFirst->IsOver());
    Answer(IDNO);
    // The first request comes by key and the later ones by command number, so both ways into the
    // question are covered.
    QTest::keyClick(Frame()->GetView()->Widget(), Qt::Key_F2);
    EXPECT_EQ(m_nQuestions, 1);
    EXPECT_EQ(m_lastText, "Do you wish to abondon this game?");
    EXPECT_EQ(m_lastCaption, "Abandon Game");
    EXPECT_EQ(m_nLastType, 36u);
    // No leaves the very same game object in place, not an equal new one.
    EXPECT_EQ(Doc()->GetGame(), pFirst);
    EXPECT_FALSE(Frame()->GetView()->UpdateRegion().isEmpty()) << "the board is repainted";

    Answer(IDYES);
    Frame()->OnCommand(ID_GAME_NEW);
    EXPECT_EQ(m_nQuestions, 1);
    // The new game is not compared with pFirst, since it may be given the address the old one had.
    EXPECT_NE(Doc()->GetGame(), nullptr);
    // The loss is in the profile at once, and the game that follows starts with it in its own
    // count.
    EXPECT_EQ(Stat("Lost"), 1u);
    EXPECT_EQ(Doc()->GetGame()->m_nLost, 1);

    // A finished game gives way at once, and is not counted again.
    FinishGame();
    // The answer is No on purpose: a question asked by mistake would both be counted and keep the
    // finished game.
    Answer(IDNO);
    Frame()->OnCommand(ID_GAME_NEW);
    EXPECT_EQ(m_nQuestions, 0);
    EXPECT_EQ(Stat("Lost"), 1u);
    EXPECT_FALSE(Doc()->GetGame()->IsOver());
}

TEST_F(FrameTest, ClosingAsksAndNoKeepsTheGame) {
    Answer(IDNO);
    CGame* pGame = Doc()->GetGame();
    // close() returns false when the frame refuses the close event.
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(m_nQuestions, 1);
    EXPECT_TRUE(Frame()->isVisible());
    Frame()->OnCommand(ID_APP_EXIT);
    // Answer is not called again, so the count runs on from the first refusal; Exit asks the same
    // question as the close box.
    EXPECT_EQ(m_nQuestions, 2);
    EXPECT_EQ(Doc()->GetGame(), pGame);
}

TEST_F(FrameTest, ShutDownWritesStatisticsAndTheCardBack) {
    // An unfinished game is asked about and counted as lost. One finished by clearing the piles
    // brings no question and counts as neither lost nor won.
    struct {
        bool bFinished;
        UINT nLost;
    } rows[] = {{false, 1}, {true, 0}};
    for (auto& r : rows) {
        // Calls the base class directly to swap in an empty profile without stopping the
        // application, so the figures of one row cannot leak into the next.
        CProfileTest::TearDown();
        CProfileTest::SetUp();
        // In the first row the application from SetUp is still running; the second row finds it
        // shut down by the first and has to start it again.
        if (!theApp.m_pMainWnd) {
            ASSERT_TRUE(theApp.InitInstance());
        }
        if (r.bFinished)
            FinishGame();
        Answer(IDYES);
        EXPECT_TRUE(Frame()->close());
        EXPECT_EQ(m_nQuestions, r.bFinished ? 0 : 1);
        // Closing the window does not end the application object here, so the shut-down is called
        // by hand, as the fixture does at the end.
        theApp.ExitInstance();
        EXPECT_EQ(Stat("Lost"), r.nLost) << r.bFinished;
        EXPECT_EQ(Stat("Won"), 0u);
        // The card back is written even though no one opened the deck dialog.
        EXPECT_EQ(GetProfileInt("Options", "Cardback", -1), 54u);
        m_nQuestions = 0;
    }
}

TEST_F(FrameTest, ResetThenQuitLeavesOnlyTheAbandonedGame) {
    // The old application has to go first: its shut-down writes statistics of its own, and the
    // figures below must be in the profile before the new one reads them.
    theApp.ExitInstance();
    WriteProfileInt("Statistics", "Won", 4);
    WriteProfileInt("Statistics", "Lost", 9);
    ASSERT_TRUE(theApp.InitInstance());
    Answer(IDYES);
    EXPECT_EQ(Doc()->GetGame()->m_nWon, 4);
    Frame()->OnCommand(ID_OPTIONS_RESETSTATISTICS);
    EXPECT_EQ(Stat("Won"), 4u) << "a reset reaches the profile only with the game's end";
    // Read before closing, while the game still exists.
    const int nPercent = Doc()->GetGame()->PercentComplete();
    Frame()->close();
    theApp.ExitInstance();
    EXPECT_EQ(Stat("Won"), 0u);
    // The 9 earlier losses are gone through the reset, and the game abandoned on closing is the
    // only one left.
    EXPECT_EQ(Stat("Lost"), 1u);
    // The average is stored in hundredths, and with a single game counted it is that game's
    // percentage: 12 percent would be stored as 1200.
    EXPECT_EQ(Stat("Average"), UINT(nPercent * 100));
}

TEST_F(FrameTest, HelpRequestsOpenTheirTopics) {
    struct {
        UINT nId;
        const char* page;
    } rows[] = {
        {ID_HELP_HOWTOPLAY, "howtoplay.html"},
        {ID_HELP_INDEX, "index.html"},
        {ID_HELP, "index.html"},
        {ID_HELP_USING, "usinghelp.html"},
    };
    for (auto& r : rows) {
        Frame()->OnCommand(r.nId);
        // Every request goes to one shared help window, so its source has to be read after each
        // command.
        QTextBrowser* b = CHelpWindow::Instance()->Browser();
        // Only the end of the path is compared, because the folder depends on where the help pages
        // are found.
        EXPECT_TRUE(b->source().path().endsWith(r.page)) << b->source().toString().toStdString();
        EXPECT_FALSE(b->toPlainText().isEmpty()) << r.page;
    }
    // Help mode: the next command shows its help instead of running.
    Frame()->OnCommand(ID_CONTEXT_HELP);
    EXPECT_TRUE(Frame()->InHelpMode());
    EXPECT_EQ(Pane(), "Select an object on which to get Help");
    CGame* pGame = Doc()->GetGame();
    // Sets the count to zero and would let a new game start, so if the command did run, both
    // checks below would notice.
    Answer(IDYES);
    Frame()->OnCommand(ID_GAME_NEW);
    // Help mode lasts for one command and then ends by itself.
    EXPECT_FALSE(Frame()->InHelpMode());
    EXPECT_EQ(Doc()->GetGame(), pGame);
    EXPECT_EQ(m_nQuestions, 0);
    EXPECT_TRUE(CHelpWindow::Instance()->Browser()->source().toString().endsWith("#new"));
    // The shared window outlives this test, so it is not left open for the next.
    CHelpWindow::Instance()->hide();
}

namespace {

void WriteFile(const QString& path, const char* text) {
    // The file is flushed and closed when f goes out of scope, so the text is on disk once the
    // function returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

} // namespace

TEST(HelpPages, AreReadFromTheFirstFolderHoldingAnInstalledSet) {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    // Near misses come first: a folder without help, a help folder without index.html, and one
    // where index.html is itself a folder. Only one and two get a real index file below.
    for (const char* dir :
         {"nohelp", "noindex/help", "indexfolder/help/index.html", "one/help", "two/help"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + dir));
    WriteFile(root + "/one/help/index.html", "one");
    WriteFile(root + "/two/help/index.html", "two");
    const std::string r = root.toStdString();
    const QUrl builtIn(QStringLiteral("qrc:/help/"));
    const QUrl one = QUrl::fromLocalFile(root + "/one/help/");
    struct {
        // Searched in order. With no usable folder the built-in pages serve; with both one and two
        // present the earlier wins. The path one/../one must come out in its shortest form.
        std::vector<std::string> dirs;
        QUrl base;
    } rows[] = {
        {{}, builtIn},
        {{r + "/missing", r + "/nohelp", r + "/noindex", r + "/indexfolder"}, builtIn},
        {{r + "/missing", r + "/noindex", r + "/indexfolder", r + "/one", r + "/two"}, one},
        {{r + "/one/../one", r + "/two"}, one},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HelpBase(row.dirs).toString().toStdString(), row.base.toString().toStdString())
            << (row.dirs.empty() ? "" : row.dirs.back());
}

TEST(HelpPages, InstalledPagesAreShownAndLinksStayInTheirFolder) {
    QTemporaryDir tmp;
    const QString help = tmp.path() + "/help/";
    ASSERT_TRUE(QDir().mkpath(help));
    WriteFile(help + "index.html", "<p>Patched contents</p>");
    WriteFile(help + "howtoplay.html", "<p>Patched rules</p>");
    WriteFile(help + "commands.html", "<p id=\"new\">Patched commands</p>");
    // This file really exists, so a link to it that fails does so because of the folder and not
    // for want of a page.
    WriteFile(tmp.path() + "/secret.html", "<p>Outside</p>");
    // A window of its own with its own base folder, apart from the shared one used by the
    // application.
    CHelpWindow window(HelpBase({tmp.path().toStdString()}));
    QTextBrowser* b = window.Browser();
    window.ShowContext(ID_HELP_HOWTOPLAY);
    EXPECT_EQ(b->source().toString().toStdString(),
              QUrl::fromLocalFile(help + "howtoplay.html").toString().toStdString());
    EXPECT_EQ(b->toPlainText(), "Patched rules");
    struct {
        const char* link;
        const char* shown; // the page shown after the link, from howtoplay.html
    } rows[] = {
        {"commands.html#new", "commands.html#new"},
        {"../secret.html", "howtoplay.html"},
        {"file:///etc/passwd", "howtoplay.html"},
        {"qrc:/help/index.html", "howtoplay.html"},
        {"https://orvane.invalid/help/index.html", "howtoplay.html"},
        {"index.html", "index.html"},
    };
    for (const auto& row : rows) {
        // Each row starts again from the rules page, so a refused link can be recognised by that
        // page staying in place.
        window.ShowContext(ID_HELP_HOWTOPLAY);
        window.Open(QUrl(QString::fromLatin1(row.link)));
        // The base ends in a slash, so the expected name, with its fragment if any, can simply be
        // appended.
        EXPECT_EQ(b->source().toString().toStdString(),
                  (QUrl::fromLocalFile(help).toString() + row.shown).toStdString())
            << row.link;
    }
    // A command number leads to its entry in commands.html, the same page that the first link
    // reached by name.
    window.ShowContext(ID_GAME_NEW);
    EXPECT_EQ(b->toPlainText(), "Patched commands");
}

TEST_F(FrameTest, CaptionShowsDocumentThenProgram) {
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Patience \u2014 Orvane"));
}

namespace {

// Closes the modal dialog or message box that the next call opens, as the
// player would with Escape or Cancel.
void RejectNextModal() {
    // Must be called before the command that opens the dialog: the timer waits until the dialog's
    // own event loop runs. If nothing modal is open by then, it does nothing.
    QTimer::singleShot(0, [] {
        if (auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDlg->reject();
    });
}

void Settle() {
    // Handling one event can post others, such as a paint after a window closes, so a single pass
    // might stop short.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace

TEST_F(FrameTest, StatusLineReturnsWhenAMenuOrDialogOverTheBoardCloses) {
    // With no hook a real message box opens, which is needed here because it has to cover the
    // board and be closed.
    SetMessageBoxHook(nullptr);
    COrvaneView* pView = Frame()->GetView();
    // A menu drops down from its title, over the board.
    auto DropDown = [&](int i) {
        QMenuBar* pBar = Frame()->menuBar();
        QAction* pTitle = pBar->actions().at(i);
        pTitle->menu()->popup(pBar->mapToGlobal(pBar->actionGeometry(pTitle).bottomLeft()));
    };
    // Declared ahead of the rows because the last of them refers to it; the window itself is made
    // afterwards.
    std::unique_ptr<QDialog> pOther;
    struct {
        const char* what;
        std::function<void()> open;
    } rows[] = {
        {"Escape from Game", [&] { DropDown(0); }},
        {"Escape from Options", [&] { DropDown(1); }},
        {"Escape from Help", [&] { DropDown(2); }},
        {"Statistics closed", [&] { RejectNextModal(), Frame()->OnCommand(ID_GAME_STATISTICS); }},
        {"About closed", [&] { RejectNextModal(), Frame()->OnCommand(ID_APP_ABOUT); }},
        {"Deck cancelled", [&] { RejectNextModal(), Frame()->OnCommand(ID_OPTIONS_DECK); }},
        {"No to the question on Exit", [&] { RejectNextModal(), Frame()->OnCommand(ID_APP_EXIT); }},
        {"a window moved off the board",
         [&] { pOther->move(Frame()->frameGeometry().bottomRight() + QPoint(100, 100)); }},
    };
    // A window of the program that lies over the board until it moves away.
    pOther = std::make_unique<QDialog>(Frame());
    pOther->setGeometry(QRect(pView->Widget()->mapToGlobal(QPoint(20, 20)), QSize(200, 100)));
    pOther->show();
    Settle();
    for (auto& r : rows) {
        pView->UpdateWindow();
        // The order matters. The board is painted first so that nothing is pending, then its
        // status line is overwritten. The line can come back only if closing the menu or dialog
        // causes another paint.
        Frame()->ShowIdlePrompt();
        r.open();
        // Only the menu rows still have something open here; the dialogs have been rejected before
        // open() returned.
        if (QWidget* pMenu = QApplication::activePopupWidget()) {
            // A menu that missed the board would uncover nothing, and the row would prove nothing.
            EXPECT_TRUE(pMenu->frameGeometry().intersects(
                QRect(pView->Widget()->mapToGlobal(QPoint(0, 0)), pView->Widget()->size())))
                << r.what;
            QTest::keyClick(pMenu, Qt::Key_Escape);
        }
        Settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << r.what;
        EXPECT_EQ(Pane().rfind("Game Complete : ", 0), 0u) << r.what << ": " << Pane();
    }
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(FrameTest, HeldRunGoesHomeWhenADialogOrMenuTakesTheRelease) {
    SetMessageBoxHook(nullptr);
    COrvaneView* pView = Frame()->GetView();
    // held is the set of buttons down after the event, so a release passes NoButton. Events are
    // sent to the board directly and settled each time, so the surface is up to date when it is
    // sampled.
    auto Mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
        QWidget* w = pView->Widget();
        QMouseEvent e(type, QPointF(p), w->mapTo(w->window(), QPointF(p)),
                      w->mapToGlobal(QPointF(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        Settle();
    };
    // Compares a grid of points, every fifth column and seventh row, starting two pixels in so
    // that the cut corners play no part.
    auto ShowsCardAt = [&](CCard* c, int x, int y) {
        for (int dy = 2; dy < 94; dy += 7)
            for (int dx = 2; dx < 69; dx += 5)
                if (pView->Surface().At(x + dx, y + dy) != c->Picture()->At(dx, dy))
                    return false;
        return true;
    };
    // Samples the area round the pointer, where a dragged card would have left its picture.
    auto IsGreenAround = [&](QPoint p) {
        for (int dy = -40; dy < 50; dy += 9)
            for (int dx = -30; dx < 40; dx += 7)
                if (pView->Surface().At(p.x() + dx, p.y() + dy) != BOARD_GREEN)
                    return false;
        return true;
    };
    struct {
        const char* what;
        std::function<void()> take;
    } rows[] = {
        {"F2, then No", [&] { RejectNextModal(), Frame()->OnCommand(ID_GAME_NEW); }},
        {"Statistics", [&] { RejectNextModal(), Frame()->OnCommand(ID_GAME_STATISTICS); }},
        {"About", [&] { RejectNextModal(), Frame()->OnCommand(ID_APP_ABOUT); }},
        {"Deck, then Cancel", [&] { RejectNextModal(), Frame()->OnCommand(ID_OPTIONS_DECK); }},
        {"a menu opened and closed",
         [&] {
             QMenu* pMenu = Frame()->menuBar()->actions().first()->menu();
             pMenu->popup(Frame()->mapToGlobal(QPoint(0, 20)));
             QTest::keyClick(pMenu, Qt::Key_Escape);
         }},
    };
    for (auto& r : rows) {
        CGame* pGame = Doc()->GetGame();
        CCard* pCard = pGame->m_tableau[3].LastCard();
        // The grip is 30 right and 40 down from the card's top-left corner, which is at
        // TableauLeft(3), 125; away is a place on the bare board.
        const QPoint home(TableauLeft(3) + 30, 125 + 40), away(400, 300);
        Mouse(QEvent::MouseMove, home, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, home, Qt::LeftButton);
        Mouse(QEvent::MouseMove, away, Qt::LeftButton);
        Mouse(QEvent::MouseMove, away + QPoint(1, 0), Qt::LeftButton);
        // These two make sure that the card is held and has left its place, without which the
        // checks after the interruption would pass for nothing.
        ASSERT_TRUE(pCard->m_bSelected) << r.what;
        ASSERT_FALSE(ShowsCardAt(pCard, TableauLeft(3), 125)) << r.what;
        // No release is sent to the board: the dialog or menu has taken it, and the board has to
        // let go by itself.
        r.take();
        Settle();
        EXPECT_FALSE(pCard->m_bSelected) << r.what;
        // A capture kept by the board would go on sending it the mouse, and the run would follow
        // the pointer again.
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << r.what;
        EXPECT_TRUE(ShowsCardAt(pCard, TableauLeft(3), 125)) << r.what;
        EXPECT_TRUE(IsGreenAround(away)) << r.what;
        // The pointer moves on with no button down, then a press on the green.
        Mouse(QEvent::MouseMove, away + QPoint(40, 20), Qt::NoButton);
        EXPECT_TRUE(IsGreenAround(away + QPoint(40, 20))) << r.what;
        // An ordinary click on the green afterwards must not find a run still waiting to be
        // dropped.
        Mouse(QEvent::MouseButtonPress, QPoint(300, 400), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, QPoint(300, 400), Qt::NoButton);
        EXPECT_TRUE(ShowsCardAt(pCard, TableauLeft(3), 125)) << r.what;
        // The same card object is still last in the pile, so the run came home rather than being
        // dealt or moved elsewhere.
        EXPECT_EQ(pGame->m_tableau[3].LastCard(), pCard) << r.what;
    }
}

TEST_F(FrameTest, CloseRequestDuringTheQuestionIsIgnored) {
    // The window system asks the main window to close while the question is
    // open; then the player answers.
    int nQuestions = 0;
    auto RequestCloseThenAnswer = [&](int nAnswer) {
        nQuestions = 0;
        // The counter is shared by reference, but nAnswer is copied because the parameter is gone
        // by the time the hook runs.
        SetMessageBoxHook([&, nAnswer](const QString&, const QString&, UINT) {
            // Only the first question triggers the request; otherwise a nested question would send
            // another, without end.
            if (++nQuestions == 1) {
                QCloseEvent request;
                // Sent to the native window's QWindow, where a request from the window system
                // arrives, and not through the widget's close().
                QApplication::sendEvent(Frame()->windowHandle(), &request);
            }
            return nAnswer;
        });
    };
    struct {
        const char* what;
        std::function<void()> ask;
    } asks[] = {
        {"Exit", [&] { Frame()->OnCommand(ID_APP_EXIT); }},
        {"the close box", [&] { Frame()->close(); }},
        {"F2", [&] { Frame()->OnCommand(ID_GAME_NEW); }},
    };
    for (auto& a : asks) {
        RequestCloseThenAnswer(IDNO);
        a.ask();
        Settle();
        // A count of 2 would mean that the request had opened a second question on top of the
        // first.
        EXPECT_EQ(nQuestions, 1) << a.what;
        EXPECT_TRUE(Frame()->isVisible()) << a.what;
        // The QWindow must exist before its platform window is looked at; handle() is null once
        // that has been destroyed, even if the widget still counts as visible.
        ASSERT_NE(Frame()->windowHandle(), nullptr) << a.what;
        EXPECT_NE(Frame()->windowHandle()->handle(), nullptr) << a.what;
    }
    // Yes after such a request: the program ends once, the game counted once.
    RequestCloseThenAnswer(IDYES);
    Frame()->OnCommand(ID_APP_EXIT);
    EXPECT_EQ(nQuestions, 1);
    theApp.ExitInstance();
    // One loss, although both the request and the answer asked for the game to end.
    EXPECT_EQ(Stat("Lost"), 1u);
}
