// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics, card-back and About dialogs: contents, choices, keys and layout.
#include "app/aboutdlg.h"
#include "app/deckdlg.h"
#include "app/resources.h"
#include "app/statsdlg.h"
#include "app_fixture.h"
#include "board/view.h"
#include "game/game.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs run(), which opens a modal dialog, and acts on the dialog once it is up.
// A dialog the action leaves open is cancelled, so no test can hang.
void WithModal(const std::function<void(QDialog*)>& act, const std::function<void()>& run) {
    // The timer is queued before run() and fires once an event loop turns, which is the loop of
    // the modal dialog itself. So act works inside run(), while the locals captured by reference
    // are still alive.
    bool bSeen = false;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without a dialog on top bSeen stays false, and the check after run() reports it.
        if (!pDlg)
            return;
        bSeen = true;
        act(pDlg);
        // A dialog that act has already closed is left alone, so the result it closed with stands.
        if (pDlg->isVisible())
            pDlg->reject();
    });
    run();
    EXPECT_TRUE(bSeen) << "no modal dialog opened";
}

// A missing field gives a marker text with its number instead of a crash, so the failed comparison
// in the test names the control.
std::string EditText(QDialog* pDlg, int nId) {
    auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(pDlg, nId));
    return pEdit ? pEdit->text().toStdString() : "<no edit " + std::to_string(nId) + ">";
}

// ASSERT_NE leaves only this helper, so the calling test goes on after a missing button. The cast
// to QAbstractButton admits every kind of Qt button, not just push buttons.
void Click(QDialog* pDlg, int nId) {
    auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(pDlg, nId));
    ASSERT_NE(pButton, nullptr) << "button " << nId;
    pButton->click();
}

// dx and dy are the distances to the nearer side. At each corner the sum limit admits three
// pixels: at the top left (0,0), (1,0) and (0,1), but not (1,1), whose sum is 2. Four corners give
// the twelve pixels.
bool IsCorner(int x, int y) {
    const bool bLeft = x <= 1, bRight = x >= CARD_WIDTH - 2;
    const bool bTop = y <= 1, bBottom = y >= CARD_HEIGHT - 2;
    const int dx = bLeft ? x : CARD_WIDTH - 1 - x, dy = bTop ? y : CARD_HEIGHT - 1 - y;
    return (bLeft || bRight) && (bTop || bBottom) && dx + dy <= 1;
}

// Pixels of the card area at (x0, y0) of img that differ from the picture of
// back nImage; the twelve corners must show cornerColour instead.
int CardMismatches(const QImage& img, int x0, int y0, HMODULE hLib, int nImage, QRgb cornerColour) {
    // DeleteObject is the deleter, so the loaded picture is released on both ways out of the
    // function.
    std::unique_ptr<CSurface, void (*)(HBITMAP)> pPicture(LoadBitmap(hLib, uint32_t(nImage)),
                                                          DeleteObject);
    // No count of pixels can be -1, so a picture that fails to load also fails a comparison with
    // 0.
    if (!pPicture)
        return -1;
    int nBad = 0;
    for (int y = 0; y < CARD_HEIGHT; ++y)
        for (int x = 0; x < CARD_WIDTH; ++x) {
            const QRgb want = IsCorner(x, y) ? cornerColour : QRgb(pPicture->At(x, y));
            // The mask drops the alpha byte, which img.pixel() fills in and the colour constants
            // leave at zero. Each differing pixel adds 1.
            nBad += (img.pixel(x0 + x, y0 + y) & 0xFFFFFF) != (want & 0xFFFFFF);
        }
    return nBad;
}

constexpr QRgb kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0;
// QRect's right() and bottom() lie inside the rectangle, at left + width - 1 and top + height - 1,
// so loops over the preview run with <=.
const QRect kPreview(PREVIEW_LEFT, PREVIEW_TOP, CARD_WIDTH, CARD_HEIGHT);

// Tests on this fixture have a profile and a card set but no running application; those that need
// the frame or the document use DialogAppTest.
class DialogTest : public CProfileTest {
protected:
    void SetUp() override {
        CProfileTest::SetUp();
        // The profile folder must be set up first, because a new deck takes its back from the
        // profile's Cardback entry.
        m_pDeck = std::make_unique<CDeck>();
        ASSERT_NE(m_pDeck->m_hCardLib, nullptr) << "card library not built next to the tests";
    }
    std::unique_ptr<CDeck> m_pDeck;
};

class DialogAppTest : public CAppTest {};

// A fresh dialog of each kind, for the tests that hold for all three.
struct CDialogKind {
    const char* pszName;
    // Gives the caller a dialog that is not yet shown. All the makers take the deck so that one
    // loop can call them, though only the deck dialog uses it.
    std::function<std::unique_ptr<CDialog>(CDeck*)> make;
};
const std::vector<CDialogKind> kDialogKinds = {
    {"statistics", [](CDeck*) { return std::make_unique<CStatsDlg>(); }},
    {"deck", [](CDeck* pDeck) { return std::make_unique<CDeckDlg>(pDeck); }},
    {"about", [](CDeck*) { return std::make_unique<CAboutDlg>(); }},
};

} // namespace

TEST_F(DialogTest, StatisticsShowsCountsAndTruncatedPercentages) {
    // With no games both percentages are 0 rather than a division by zero. One win in three games
    // is 33.3 and two losses 66.6, cut to 33 and 66, so the pair need not add up to 100. The last
    // case adds two full WORDs to 131070, which a 16-bit sum could not hold.
    struct {
        WORD nWon, nLost;
        float fAverage;
        const char *pszWon, *pszLost, *pszPlayed, *pszWonPct, *pszLostPct, *pszAverage;
    } const cases[] = {
        {0, 0, 0.0f, "0", "0", "0", "0", "0", "0"},
        {0, 0, 45.5f, "0", "0", "0", "0", "0", "45.5"},
        {1, 2, 33.0f, "1", "2", "3", "33", "66", "33"},
        {2, 1, 66.0f, "2", "1", "3", "66", "33", "66"},
        {7, 0, 100.0f, "7", "0", "7", "100", "0", "100"},
        {65535, 65535, 12.25f, "65535", "65535", "131070", "50", "50", "12.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWon << " won, " << c.nLost << " lost");
        // The record is set straight in a new game for each case, so no case depends on the one
        // before or on stored statistics.
        CGame game(m_pDeck.get());
        game.m_nWon = c.nWon;
        game.m_nLost = c.nLost;
        game.m_fAverage = c.fAverage;
        // The fields are read while the dialog is up, because ShowStatistics() returns only after
        // it has closed.
        WithModal(
            [&](QDialog* pDlg) {
                EXPECT_EQ(pDlg->windowTitle(), "Game Statistics");
                EXPECT_EQ(EditText(pDlg, IDC_WON), c.pszWon);
                EXPECT_EQ(EditText(pDlg, IDC_LOST), c.pszLost);
                EXPECT_EQ(EditText(pDlg, IDC_PLAYED), c.pszPlayed);
                EXPECT_EQ(EditText(pDlg, IDC_WON_PERCENT), c.pszWonPct);
                EXPECT_EQ(EditText(pDlg, IDC_LOST_PERCENT), c.pszLostPct);
                EXPECT_EQ(EditText(pDlg, IDC_AVERAGE), c.pszAverage);
                Click(pDlg, IDOK);
            },
            [&] { game.ShowStatistics(); });
        // Showing the record changes nothing in the game.
        EXPECT_EQ(game.m_nWon, c.nWon);
        EXPECT_EQ(game.m_nLost, c.nLost);
    }
}

// UpdateData(false) carries the members into the fields and UpdateData(true) reads the fields
// back, the direction that showing the statistics alone does not exercise.
TEST_F(DialogTest, StatisticsExchangeRoundTrips) {
    CStatsDlg dlg;
    // The largest 32-bit unsigned value, which a signed conversion would show as -1.
    dlg.m_uLost = 4294967295u;
    dlg.m_fLostPercent = 66.0f;
    dlg.m_uPlayed = 131070;
    dlg.m_uWon = 0;
    // A small fraction, which must appear in plain decimals and not be rounded to zero.
    dlg.m_fWonPercent = 0.000123f;
    dlg.m_fAverageComplete = 45.5f;
    dlg.UpdateData(false);
    EXPECT_EQ(EditText(&dlg, IDC_LOST), "4294967295");
    EXPECT_EQ(EditText(&dlg, IDC_WON_PERCENT), "0.000123");

    // The second dialog gets nothing but the texts of the first, so any digit lost in formatting
    // shows up as a changed member.
    CStatsDlg back;
    for (int nId : {IDC_LOST, IDC_LOST_PERCENT, IDC_PLAYED, IDC_WON, IDC_WON_PERCENT, IDC_AVERAGE})
        qobject_cast<QLineEdit*>(GetDlgItem(&back, nId))
            ->setText(QString::fromStdString(EditText(&dlg, nId)));
    back.UpdateData(true);
    EXPECT_EQ(back.m_uLost, dlg.m_uLost);
    // Exact comparison of floats works here because the values have at most six significant
    // digits, which a float keeps through text and back.
    EXPECT_EQ(back.m_fLostPercent, dlg.m_fLostPercent);
    EXPECT_EQ(back.m_uPlayed, dlg.m_uPlayed);
    EXPECT_EQ(back.m_uWon, dlg.m_uWon);
    EXPECT_EQ(back.m_fWonPercent, dlg.m_fWonPercent);
    EXPECT_EQ(back.m_fAverageComplete, dlg.m_fAverageComplete);
}

// The back's number is the same before and after, so it cannot tell a new card object from the old
// one. The selected flag can: it is set on the old object, and a newly built back comes without
// it.
TEST_F(DialogAppTest, DeckOkWithoutClickBuildsTheSameBackAnew) {
    CDeck& deck = Doc()->m_deck;
    const WORD nBack = deck.m_pBack->m_nRank;
    deck.m_pBack->m_bSelected = TRUE; // marks the old back card object
    WithModal(
        [&](QDialog* pDlg) {
            EXPECT_EQ(EditText(pDlg, IDC_SELECTED_BACK), std::to_string(nBack));
            Click(pDlg, IDOK);
        },
        [&] { Frame()->OnOptionsDeck(); });
    EXPECT_EQ(deck.m_pBack->m_nRank, nBack);
    EXPECT_FALSE(deck.m_pBack->m_bSelected) << "the back card was not built anew";
}

TEST_F(DialogAppTest, DeckCancelKeepsTheBackButRepaintsTheBoard) {
    CDeck& deck = Doc()->m_deck;
    const WORD nBack = deck.m_pBack->m_nRank;
    // The back in use must not already have the number of the button clicked below.
    ASSERT_NE(nBack, 63);
    deck.m_pBack->m_bSelected = TRUE;
    COrvaneView* pView = Frame()->GetView();
    // Painting now empties the update region, so whatever is in it after the dialog comes from the
    // command under test.
    pView->UpdateWindow();
    ASSERT_TRUE(pView->UpdateRegion().isEmpty());
    WithModal(
        [&](QDialog* pDlg) {
            // The choice is made in the dialog first, so the test shows that Cancel throws it away
            // and not merely that nothing was chosen.
            Click(pDlg, 63);
            Click(pDlg, IDCANCEL);
        },
        [&] { Frame()->OnOptionsDeck(); });
    EXPECT_EQ(deck.m_pBack->m_nRank, nBack);
    EXPECT_TRUE(deck.m_pBack->m_bSelected) << "the back card was replaced";
    // The whole client area is marked for painting, not just the places where backs are drawn.
    EXPECT_EQ(pView->UpdateRegion().boundingRect(),
              QRect(0, 0, pView->ClientWidth(), pView->ClientHeight()));
}

TEST_F(DialogAppTest, EachDialogOpensWhereItsTemplatePlacesIt) {
    // Template positions in units from the top-left corner of the main
    // window's client area, the board's corner.
    struct {
        const char* what;
        std::function<void()> open;
        // Dialog units, turned into pixels by DluToPixelsX and DluToPixelsY before they are
        // compared.
        int xDu, yDu;
    } const rows[] = {
        {"statistics", [&] { Frame()->OnGameStatistics(); }, 0, 0},
        {"deck", [&] { Frame()->OnOptionsDeck(); }, 0, 0},
        {"about", [&] { theApp.OnAppAbout(); }, 34, 22},
    };
    const QPoint client = Frame()->GetView()->Container()->mapToGlobal(QPoint(0, 0));
    for (const auto& r : rows) {
        QPoint at;
        const QWidget* pOwner = nullptr;
        WithModal(
            [&](QDialog* pDlg) {
                // Position and owner are noted while the dialog is open; afterwards the owner
                // serves only for a pointer comparison.
                at = pDlg->pos();
                pOwner = pDlg->parentWidget();
            },
            r.open);
        // Made without a parent, each is owned by the main window all the same.
        EXPECT_EQ(pOwner, Frame()) << r.what;
        EXPECT_EQ(at, client + QPoint(DluToPixelsX(r.xDu), DluToPixelsY(r.yDu))) << r.what;
    }
}

TEST_F(DialogTest, DeckClickPreviewsAndChoosesTheButtonsBack) {
    // A button's number is not always the number of its back: 56 and 60 are swapped, as are 57 and
    // 61, while 54 and 65 choose their own number.
    struct {
        std::vector<int> clicks;
        int nChosen;
    } const cases[] = {
        {{56}, 60}, {{60}, 56}, {{57}, 61},         {{61}, 57},
        {{54}, 54}, {{65}, 65}, {{56, 63, 58}, 58}, // the last click wins, each drawn over the one
                                                    // before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "last button " << c.clicks.back());
        WithModal(
            [&](QDialog* pDlg) {
                for (int nId : c.clicks)
                    Click(pDlg, nId);
                // The cast relies on ChooseBack() opening a CDeckDlg.
                EXPECT_EQ(static_cast<CDeckDlg*>(pDlg)->m_nSelectedBack, UINT(c.nChosen));
                EXPECT_EQ(EditText(pDlg, IDC_SELECTED_BACK), std::to_string(c.nChosen));
                // The preview keeps the outline's black at the card's corners.
                EXPECT_EQ(CardMismatches(pDlg->grab().toImage(), PREVIEW_LEFT, PREVIEW_TOP,
                                         m_pDeck->m_hCardLib, c.nChosen, kBlack),
                          0);
                Click(pDlg, IDOK);
            },
            [&] { m_pDeck->ChooseBack(); });
        // Only after OK does the choice reach the deck. The same deck serves all the cases, so
        // each one opens with the back chosen by the one before.
        EXPECT_EQ(m_pDeck->m_pBack->m_nRank, c.nChosen);
    }
}

TEST_F(DialogTest, DeckBacksAreChosenFromTheKeyboard) {
    // From the first back, which holds the focus on opening: arrows go round
    // the twelve in template order, Space chooses, a letter alone presses the
    // button it underlines.
    struct {
        std::vector<Qt::Key> keys;
        Qt::Key close;
        int nResult;
        int nBack; // the card set's back afterwards
    } const cases[] = {
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, Qt::Key_O, IDOK, 57},
        {{Qt::Key_Down, Qt::Key_Space}, Qt::Key_O, IDOK, 55},
        {{Qt::Key_Left, Qt::Key_Space}, Qt::Key_O, IDOK, 65},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Space}, Qt::Key_C, IDCANCEL, 65},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Space}, Qt::Key_O, IDOK, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case ending with back " << c.nBack);
        CDeckDlg dlg(m_pDeck.get());
        // Running the dialog directly bypasses ChooseBack(), so the test hands over the current
        // back itself.
        dlg.m_nSelectedBack = m_pDeck->m_pBack->m_nRank;
        int nResult = 0;
        WithModal(
            [&](QDialog* pShown) {
                GetDlgItem(pShown, IDC_BACK_FIRST)->setFocus();
                // The focus widget is looked up again for every key, because an arrow moves the
                // focus to another button.
                for (Qt::Key k : c.keys)
                    QTest::keyClick(pShown->focusWidget(), k);
                QTest::keyClick(pShown->focusWidget(), c.close);
                // This must be checked here: WithModal would cancel a dialog left open and so hide
                // a letter that did nothing.
                EXPECT_FALSE(pShown->isVisible());
            },
            [&] { nResult = dlg.DoModal(); });
        EXPECT_EQ(nResult, c.nResult);
        // The dialog changes only its own member; applying it to the deck is left to the caller,
        // and only for OK.
        if (nResult == IDOK)
            m_pDeck->SetBack(int(dlg.m_nSelectedBack));
        EXPECT_EQ(m_pDeck->m_pBack->m_nRank, c.nBack);
    }
}

TEST_F(DialogTest, DeckButtonShowsTheBackItChooses) {
    CDeckDlg dlg(m_pDeck.get());
    dlg.show();
    for (int nId = IDC_BACK_FIRST; nId <= IDC_BACK_LAST; ++nId) {
        SCOPED_TRACE(testing::Message() << "button " << nId);
        QWidget* pButton = GetDlgItem(&dlg, nId);
        ASSERT_NE(pButton, nullptr);
        // The click stores the button's back in m_nSelectedBack, which then picks the picture to
        // compare, so the face of the button is tested against its own choice.
        Click(&dlg, nId);
        const QImage img = pButton->grab().toImage();
        // The pixel comparison reads a whole card from the image, so a smaller button has to stop
        // the test first.
        ASSERT_GE(img.width(), CARD_WIDTH);
        ASSERT_GE(img.height(), CARD_HEIGHT);
        // At its own size at the top-left corner, the dialog's grey around it.
        EXPECT_EQ(CardMismatches(img, 0, 0, m_pDeck->m_hCardLib, int(dlg.m_nSelectedBack), kGrey),
                  0);
        // The last pixel is grey even on a button of exactly the card's size, where it falls on a
        // card corner.
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, kGrey);
    }
}

TEST_F(DialogTest, DeckBackOutsideTheTwelveShowsTheEmptyOutline) {
    // The deck made in SetUp has already read its back, so the entry is written first and a second
    // deck is then built from it.
    WriteProfileInt("Options", "Cardback", 99);
    m_pDeck = std::make_unique<CDeck>();
    WithModal(
        [&](QDialog* pDlg) {
            const QImage img = pDlg->grab().toImage();
            int nBad = 0;
            for (int y = kPreview.top(); y <= kPreview.bottom(); ++y)
                for (int x = kPreview.left(); x <= kPreview.right(); ++x) {
                    // The expected outline is one pixel wide, black on the four sides and white
                    // everywhere within.
                    const bool bEdge = x == kPreview.left() || x == kPreview.right() ||
                                       y == kPreview.top() || y == kPreview.bottom();
                    nBad += (img.pixel(x, y) & 0xFFFFFF) != (bEdge ? kBlack : kWhite);
                }
            EXPECT_EQ(nBad, 0);
            EXPECT_EQ(EditText(pDlg, IDC_SELECTED_BACK), "99");
            Click(pDlg, IDOK);
        },
        [&] { m_pDeck->ChooseBack(); });
    // OK without a click keeps the number 99 as it is, neither clamped nor replaced by a default.
    EXPECT_EQ(m_pDeck->m_pBack->m_nRank, 99);
}

TEST_F(DialogTest, AboutNamesTheProgramAndVersion) {
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "About Orvane");
    QStringList texts;
    // Labels without text are passed over, so first() is the first label that says something. The
    // full version number may stand in any of them, hence the join below.
    for (QLabel* pLabel : dlg.findChildren<QLabel*>())
        if (!pLabel->text().isEmpty())
            texts << pLabel->text();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), "Orvane Version 1.0");
    EXPECT_TRUE(texts.join('\n').contains("1.0.0.2"));
}

// The window icon, read from raw pixels, is the generator's icon at every
// size the window offers: the 32-pixel one shows exactly the About box's PNG.
TEST_F(DialogTest, WindowIconHoldsTheProgramIconAtEachSize) {
    const QIcon icon = WindowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    const QImage png(QStringLiteral(":/icons/orvane-32.png"));
    // Two null images compare equal, so a missing resource has to stop the test here.
    ASSERT_FALSE(png.isNull());
    // Image equality also compares the pixel format, so both sides are brought to the same one.
    EXPECT_EQ(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
              png.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(DialogAppTest, AboutRunsFromTheApplication) {
    QString title;
    WithModal(
        [&](QDialog* pDlg) {
            title = pDlg->windowTitle();
            Click(pDlg, IDOK);
        },
        [&] { theApp.OnAppAbout(); });
    EXPECT_EQ(title, "About Orvane");
}

TEST_F(DialogTest, EnterAndEscapeCloseEveryDialog) {
    // Qt tells the main Return key from the keypad's Enter, so both are tried.
    struct {
        Qt::Key key;
        int nResult;
    } const keys[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Enter, IDOK}, {Qt::Key_Escape, IDCANCEL}};
    for (const CDialogKind& kind : kDialogKinds)
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << kind.pszName << " key " << k.key);
            std::unique_ptr<CDialog> pDlg = kind.make(m_pDeck.get());
            // Zero is neither IDOK nor IDCANCEL, so a dialog that never ran cannot pass.
            int nResult = 0;
            WithModal(
                [&](QDialog* pShown) {
                    // In the deck dialog the first back holds the focus, as it
                    // does on opening; Enter still means OK.
                    QWidget* pTarget = GetDlgItem(pShown, IDC_BACK_FIRST);
                    // Only the deck dialog has this control; the others get the key at their focus
                    // widget, or at the dialog itself if nothing has the focus.
                    if (pTarget)
                        pTarget->setFocus();
                    else
                        pTarget = pShown->focusWidget() ? pShown->focusWidget() : pShown;
                    QTest::keyClick(pTarget, k.key);
                    EXPECT_FALSE(pShown->isVisible());
                },
                [&] { nResult = pDlg->DoModal(); });
            EXPECT_EQ(nResult, k.nResult);
        }
}

TEST_F(DialogTest, ControlsFitTheirDialogsAndTheirTexts) {
    for (const CDialogKind& kind : kDialogKinds) {
        SCOPED_TRACE(kind.pszName);
        std::unique_ptr<CDialog> pDlg = kind.make(m_pDeck.get());
        const QRect client = pDlg->rect();
        std::vector<QWidget*> controls;
        // Deeper children have geometry relative to their own parent and could not be compared
        // here. The dialog is never shown, so isVisible() would be false for all; isHidden() picks
        // out those hidden on purpose.
        for (QWidget* pCtrl : pDlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!pCtrl->isHidden())
                controls.push_back(pCtrl);
        ASSERT_FALSE(controls.empty());
        for (size_t i = 0; i < controls.size(); ++i) {
            const QRect rc = controls[i]->geometry();
            EXPECT_TRUE(client.contains(rc)) << "control " << i << " leaves the dialog";
            // Starting at i + 1 compares each pair once and no control with itself.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(rc.intersects(controls[j]->geometry()))
                    << "controls " << i << " and " << j << " overlap";
            const QFontMetrics fm(controls[i]->font());
            if (auto* pLabel = qobject_cast<QLabel*>(controls[i])) {
                // The label's width is fixed and the height practically unlimited, so the text
                // wraps as it would in the label and need gives the height it takes.
                const QRect need = fm.boundingRect(QRect(0, 0, rc.width(), 10000), Qt::TextWordWrap,
                                                   pLabel->text());
                EXPECT_LE(need.width(), rc.width()) << pLabel->text().toStdString();
                EXPECT_LE(need.height(), rc.height()) << pLabel->text().toStdString();
            } else if (auto* pButton = qobject_cast<QPushButton*>(controls[i])) {
                // Leaves 8 pixels across and 4 down for the frame. The text is measured with its
                // ampersand, so the demand errs on the wide side.
                EXPECT_LE(fm.horizontalAdvance(pButton->text()) + 8, rc.width());
                EXPECT_LE(fm.height() + 4, rc.height());
            } else if (qobject_cast<QLineEdit*>(controls[i])) {
                // The longest count the dialog can show for games played, 65535 won plus 65535
                // lost.
                EXPECT_LE(fm.horizontalAdvance("131070") + 8, rc.width());
                EXPECT_LE(fm.height() + 4, rc.height());
            }
        }
    }
}

TEST_F(DialogTest, DeckPreviewLiesBesideTheBacksAndAboveOk) {
    CDeckDlg dlg(m_pDeck.get());
    EXPECT_TRUE(dlg.rect().contains(kPreview));
    for (QWidget* pCtrl : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pCtrl->isHidden())
            continue;
        // The dialog paints the preview on its own surface, so a control lying over it would cover
        // the card.
        EXPECT_FALSE(pCtrl->geometry().intersects(kPreview)) << pCtrl->objectName().toStdString();
    }
    for (int nId = IDC_BACK_FIRST; nId <= IDC_BACK_LAST; ++nId) {
        const QRect rc = GetDlgItem(&dlg, nId)->geometry();
        // Each button holds a whole card, and the preview starts right of them all.
        EXPECT_GE(rc.width(), CARD_WIDTH) << nId;
        EXPECT_GE(rc.height(), CARD_HEIGHT) << nId;
        // Since right() is the button's last column, less-than is enough to keep the two from
        // sharing a pixel.
        EXPECT_LT(rc.right(), kPreview.left()) << nId;
    }
    EXPECT_LT(kPreview.bottom(), GetDlgItem(&dlg, IDOK)->geometry().top());
    EXPECT_LT(GetDlgItem(&dlg, IDC_SELECTED_LABEL)->geometry().bottom(), kPreview.top());
}
