// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Input storms: long seeded random event sequences against the whole program, offscreen.
#include "app/resources.h"
#include "app_fixture.h"
#include "board/view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>

namespace {

// Gives the default when the variable is unset, empty or has anything after the digits: "500"
// gives 500, "500x" the default. A number too big for the type becomes its largest value, as
// strtoull does.
unsigned long long EnvNumber(const char* name, unsigned long long nDefault) {
    const char* s = std::getenv(name);
    if (!s || !*s)
        return nDefault;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(s, &end, 10);
    return *end ? nDefault : n;
}

// The offscreen platform says at every resize that it cannot pass size hints on.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    // Drops just that message. The rest goes to Qt's own output function, which does not call this
    // handler again.
    if (!msg.contains(QLatin1String("propagateSizeHints")))
        qt_message_output(type, context, msg);
}

// Start makes the run repeatable, Storm alternates OneEvent with Check, and Close settles the last
// game. The events leave notes in the m_b flags, which tell later events what the mouse is doing
// and tell Check which changes of the record to allow.
class StormTest : public CAppTest {
protected:
    void SetUp() override {
        CAppTest::SetUp();
        // The earlier handler is kept because TearDown has to put it back.
        m_oldHandler = qInstallMessageHandler(QuietHandler);
        // The mask keeps a clock seed within 31 bits, so the cast to unsigned in Start loses
        // nothing. A longer seed from the environment is cut to its low bits there.
        m_nSeed = EnvNumber(
            "ORVANE_STORM_SEED",
            unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
        m_nEvents = EnvNumber("ORVANE_STORM_EVENTS", 200000);
        std::printf("storm: seed %llu, %llu events\n", m_nSeed, m_nEvents);
        // Flushed at once so the seed is already out if the storm crashes the process.
        std::fflush(stdout);
    }

    // Seeds everything from the storm's seed, with a fresh deal so the whole
    // run repeats from the seed alone (the first deal came from the clock).
    void Start() {
        m_rng.seed(unsigned(m_nSeed));
        // Check knows cards by address, so the table must be rebuilt whenever the program has been
        // started anew.
        m_cardIndex.clear();
        for (int i = 0; i < 52; ++i)
            m_cardIndex[Doc()->m_deck.m_pCards[i]] = i;
        // The answers come from the storm's own generator, so they repeat with the seed. Each
        // question uses up one draw.
        SetMessageBoxHook(
            [this](const QString&, const QString&, UINT) { return m_rng() % 2 ? IDYES : IDNO; });
        // Has to come before NewGame, so that any rand() call made while dealing follows from the
        // seed.
        std::srand(unsigned(m_nSeed));
        Doc()->NewGame();
        Frame()->resize(640, 480);
        View()->InvalidateRect(nullptr, TRUE);
        QApplication::processEvents();
        // The baseline for Check, taken after the new deal so that the first event is not blamed
        // for what the deal did to the record.
        m_nCounted = Counted();
    }

    // The storm itself: events, each followed by the checks.
    void Storm(unsigned long long nEvents) {
        unsigned nGamesEnded = 0;
        for (m_nEvent = 0; m_nEvent < nEvents; ++m_nEvent) {
            // Read before the event, since a game that was already over must not count as ended
            // again.
            const bool bWasOver = Game()->IsOver();
            const bool bReleased = OneEvent();
            // Events are handled only about one time in ten, so paints can stay pending while
            // further input arrives.
            if (Chance(10))
                QApplication::processEvents();
            // Must come before Check, which clears m_bNewGame. After F2 the game may be a
            // different one, so its end is not put down to a move.
            nGamesEnded += !m_bNewGame && !bWasOver && Game()->IsOver() ? 1 : 0;
            const std::string problem = Check(bReleased);
            // ASSERT returns from Storm only, so the tests have to ask HasFatalFailure before
            // going on. The seed in the message is what repeats the run.
            ASSERT_TRUE(problem.empty()) << "storm seed " << m_nSeed << ", event " << m_nEvent
                                         << ": " << problem << "\nlast events:\n"
                                         << Recent();
        }
        std::printf("storm: %u games ended by a move, %u counted in the last record\n", nGamesEnded,
                    Counted());
    }

    // Closes as the player does, answering Yes; returns what the profile
    // should then hold as Won + Lost: the game in play is settled too.
    unsigned Close() {
        CGame* g = Game();
        // Worked out before closing, while the game can still be asked. With 5 games counted and 3
        // moves still open the result is 6; with the game won or no move left it stays 5.
        const unsigned nWant = Counted() + (!g->IsWon() && g->AvailableMoves() != 0 ? 1 : 0);
        // Replaces the random answers, because a No could keep the frame open.
        SetMessageBoxHook([](const QString&, const QString&, UINT) { return IDYES; });
        EXPECT_TRUE(Frame()->close());
        theApp.ExitInstance();
        return nWant;
    }

    void TearDown() override {
        qInstallMessageHandler(m_oldHandler);
        CAppTest::TearDown();
    }

    // Both ends are included, and lo must not exceed hi. Every draw advances the one shared
    // generator, so adding or reordering a call changes all later events of a given seed. The
    // distribution's method is left to the standard library, so another library may give another
    // storm.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Chance(10) is true for the draws 0 to 9, ten in a hundred.
    bool Chance(int nPercent) { return Rand(0, 99) < nPercent; }
    CGame* Game() const { return Doc()->GetGame(); }
    COrvaneView* View() const { return Frame()->GetView(); }
    int ScrollY() const { return View()->GetScrollPosition().y; }
    // One sum for both outcomes, so a finished game adds one whether it was won or lost.
    unsigned Counted() const { return unsigned(Game()->m_nWon) + Game()->m_nLost; }

    // Called before the event is sent, so the event that broke a rule is the last line of the
    // report. Only the latest 24 lines are kept.
    void Log(const char* what, int a = 0, int b = 0) {
        char line[96];
        std::snprintf(line, sizeof line, "#%llu %s %d %d", m_nEvent, what, a, b);
        m_recent.emplace_back(line);
        if (m_recent.size() > 24)
            m_recent.pop_front();
    }

    // ---- where the pointer goes

    // A point in client coordinates: on a card, on a pile's edge, anywhere
    // in or around the window, or far outside it.
    QPoint AnyPoint() {
        switch (Rand(0, 3)) {
        case 0:
            return CardPoint();
        case 1:
            return EdgePoint();
        case 2:
            return QPoint(Rand(-40, View()->ClientWidth() + 40),
                          Rand(-40, View()->ClientHeight() + 40));
        default:
            // These values go beyond what 16 bits can hold, so a coordinate squeezed into 16 bits
            // somewhere would show up.
            return QPoint(Rand(-70000, 70000), Rand(-70000, 70000));
        }
    }
    CPile* AnyPile() {
        // The numbering used throughout: 0 to 6 are the tableau piles, 7 is the reserve.
        const int i = Rand(0, 7);
        return i == 7 ? &Game()->m_reserve : static_cast<CPile*>(&Game()->m_tableau[i]);
    }
    QPoint CardPoint() {
        CPile* p = AnyPile();
        // Needed before the draw below: an empty pile would ask for Rand(0, -1), which is not a
        // valid range.
        if (p->IsEmpty())
            return EdgePoint();
        int k = Rand(0, p->GetCount() - 1);
        POSITION pos = p->GetHeadPosition();
        while (k-- > 0)
            p->GetNext(pos);
        const CCard* c = p->CardAtPos(pos);
        // Only the top strip of a card that lies under another shows.
        const bool bLast = pos == p->GetTailPosition();
        // Cards store board coordinates, while events want client ones, hence the scroll offset: a
        // card at 500 with the view scrolled by 120 is at 380.
        return QPoint(c->m_x + Rand(0, CARD_WIDTH - 1),
                      c->m_y + Rand(0, bLast ? CARD_HEIGHT - 1 : CASCADE_STEP - 1) - ScrollY());
    }
    QPoint EdgePoint() {
        const int i = Rand(0, 7);
        const int x0 = i == 7 ? RESERVE_LEFT : TableauLeft(i);
        const int y0 = i == 7 ? RESERVE_TOP : TABLEAU_TOP;
        const CPile& pile = i == 7 ? Game()->m_reserve : Game()->m_tableau[i];
        // An empty pile is treated as holding one card, so the edges of its empty place get tried
        // too.
        const int n = std::max(pile.GetCount(), 1);
        // Pairs on either side of each border: x0 - 1 is outside and x0 inside, x0 + CARD_WIDTH -
        // 1 is the last column inside and x0 + CARD_WIDTH the first outside.
        const int xs[] = {
            x0 - 1, x0, x0 + 1, x0 + CARD_WIDTH - 1, x0 + CARD_WIDTH, x0 + CARD_WIDTH + 1};
        const int k = Rand(0, n - 1);
        // The middle pair straddles the seam below card k. With k = 1 it is y0 + 2 * CASCADE_STEP
        // - 1, the last row of that card's strip, and the row after it.
        const int ys[] = {y0 - 1,
                          y0,
                          y0 + CASCADE_STEP * k + CASCADE_STEP - 1,
                          y0 + CASCADE_STEP * k + CASCADE_STEP,
                          y0 + CASCADE_STEP * (n - 1) + CARD_HEIGHT - 1,
                          y0 + CASCADE_STEP * (n - 1) + CARD_HEIGHT};
        return QPoint(xs[Rand(0, 5)], ys[Rand(0, 5)] - ScrollY());
    }
    // A card with somewhere legal to go, and a point over that place: the
    // storm's way of making real progress so that games end.
    bool PlannedMove(QPoint* pFrom, QPoint* pTo) {
        // Gathers the legal moves of face-up cards onto the tableau piles, then picks one at
        // random. On false, neither point is written.
        CGame* g = Game();
        struct Move {
            const CCard* c;
            bool bLast;
            int nTarget;
        };
        // Room for 64 moves; the loop's test on n drops further ones rather than write past the
        // end.
        std::array<Move, 64> moves;
        size_t n = 0;
        for (int s = 0; s < 8; ++s) {
            const CPile& src = s == 7 ? g->m_reserve : g->m_tableau[s];
            for (POSITION pos = src.GetHeadPosition(); pos;) {
                // Has to be asked before GetNext, which moves pos on to the next card.
                const bool bLast = pos == src.GetTailPosition();
                const CCard* c = static_cast<CCard*>(src.GetNext(pos));
                if (!c->m_bFaceUp)
                    continue;
                for (int t = 0; t < 7 && n < moves.size(); ++t)
                    if (t != s && g->m_tableau[t].Accepts(c, s == 7))
                        moves[n++] = {c, s == 7 || bLast, t};
            }
        }
        // Also keeps the draw below from getting an empty range.
        if (n == 0)
            return false;
        const Move& m = moves[size_t(Rand(0, int(n) - 1))];
        *pFrom =
            QPoint(m.c->m_x + Rand(0, CARD_WIDTH - 1),
                   m.c->m_y + Rand(0, m.bLast ? CARD_HEIGHT - 1 : CASCADE_STEP - 1) - ScrollY());
        *pTo = QPoint(TableauLeft(m.nTarget) + Rand(0, CARD_WIDTH),
                      Rand(-30, View()->ClientHeight() + 30));
        // The x keeps to the target column, up to one pixel past its right edge, but the y may be
        // 30 pixels above or below the view, so some planned drops miss.
        return true;
    }

    // ---- events

    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button) {
        const QPointF pos(p);
        // Qt reports the buttons as they are after the event. A right press during a left drag
        // gives left and right, and its release gives left again. m_bHeld must therefore still
        // hold the old state when this is called.
        Qt::MouseButtons held = m_bHeld ? Qt::LeftButton : Qt::NoButton;
        if (type == QEvent::MouseButtonPress)
            held |= button;
        else if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        QWidget* w = View()->Widget();
        QMouseEvent e(type, pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos), button, held,
                      Qt::NoModifier);
        // sendEvent delivers at once, not through the queue, so Check sees the effect directly
        // afterwards.
        QApplication::sendEvent(w, &e);
        m_ptPointer = p;
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(View()->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(View()->Widget(), &release);
    }

    // One random event; returns true when it was a left-button release that
    // the view saw while it held the capture, after which nothing is selected.
    bool OneEvent() {
        // Out of 1000: 400 moves, 200 presses, 200 releases, 30 other buttons, 90 keys, 30 wheel
        // turns, 25 new games, 5 resets and 20 resizes.
        const int r = Rand(0, 999);
        if (r < 400) {
            // A move, drifting towards the planned target during a drag.
            QPoint p = m_bPlanned && Chance(60) ? m_ptTarget + QPoint(Rand(-8, 8), Rand(-8, 8))
                       : Chance(70)             ? m_ptPointer + QPoint(Rand(-30, 30), Rand(-30, 30))
                                                : AnyPoint();
            Log(m_bHeld ? "drag" : "move", p.x(), p.y());
            Mouse(QEvent::MouseMove, p, Qt::NoButton);
        } else if (r < 600) {
            // A second press without a release cannot come from a real mouse, so a press while
            // held becomes a release.
            if (m_bHeld)
                return Release();
            QPoint from, to;
            // False as well when no legal move exists; the press then goes to any point.
            m_bPlanned = Chance(75) && PlannedMove(&from, &to);
            if (m_bPlanned)
                m_ptTarget = to;
            else
                from = AnyPoint();
            Log(m_bPlanned ? "press-planned" : "press", from.x(), from.y());
            Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
            m_bHeld = true;
        } else if (r < 800) {
            return Release();
        } else if (r < 830) {
            // Other buttons are not the board's business.
            const QPoint p = AnyPoint();
            const Qt::MouseButton b = Chance(50) ? Qt::RightButton : Qt::MiddleButton;
            Log("other-button", p.x(), p.y());
            Mouse(QEvent::MouseButtonPress, p, b);
            Mouse(QEvent::MouseButtonRelease, p, b);
        } else if (r < 920) {
            static const int keys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                       Qt::Key_End,    Qt::Key_Up,       Qt::Key_Down};
            const int key = keys[Rand(0, 5)];
            Log("key", key);
            Key(key);
        } else if (r < 950) {
            // Qt counts 120 for one notch, so this is up to three notches either way, or a turn of
            // zero.
            const int nDelta = Rand(-3, 3) * 120;
            Log("wheel", nDelta);
            const QPointF pos(m_ptPointer);
            QWheelEvent e(pos, pos, QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(View()->Widget(), &e);
        } else if (r < 975) {
            Log("F2");
            Key(Qt::Key_F2);
            // Check clears this again, so the allowance covers this event alone.
            m_bNewGame = true; // unless the answer was No
            // The question box, if one came up, took the button's release:
            // the board never hears of it.
            if (m_bHeld && Chance(50))
                m_bHeld = m_bPlanned = false;
        } else if (r < 980) {
            Log("reset");
            Frame()->CommandAction(ID_OPTIONS_RESETSTATISTICS)->trigger();
            // Makes Check demand a count of exactly zero after this event.
            m_bReset = true;
        } else {
            Resize();
        }
        return false;
    }

    bool Release() {
        QPoint p = m_bPlanned && Chance(80) ? m_ptTarget : AnyPoint();
        Log(m_bHeld ? "release" : "release-unpressed", p.x(), p.y());
        // Has to be read before the release is sent, as handling it may give the capture up. Check
        // uses the answer to decide whether a selection may remain.
        const bool bCaptured = CWnd::GetCapture() == View();
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
        m_bHeld = m_bPlanned = false;
        return bCaptured;
    }

    void Resize() {
        int w, h;
        // One in five each for a single pixel, a tall sliver and a flat strip; the remaining two
        // in five are ordinary sizes.
        switch (Rand(0, 4)) {
        case 0:
            w = h = 1;
            break;
        case 1:
            w = Rand(1, 60);
            h = Rand(3000, 6000);
            break;
        case 2:
            w = Rand(1500, 2500);
            h = Rand(1, 40);
            break;
        default:
            w = Rand(1, 1200);
            h = Rand(1, 1000);
        }
        Log("resize", w, h);
        Frame()->resize(w, h);
        // Lets the events posted by the resize run before later points are computed from the
        // client size.
        QApplication::processEvents();
    }

    // ---- what must hold after every event

    std::string Check(bool bReleased) {
        // Returns the first broken rule as text, or an empty string when all hold. The walk over
        // the piles gathers the counts that the rules after it need.
        CGame* g = Game();
        std::array<int, 52> seen{};
        int nSelectedPiles = 0;
        for (int i = 0; i < 8; ++i) {
            const CPile& p = i == 7 ? g->m_reserve : g->m_tableau[i];
            bool bSelected = false, bFaceUpSeen = false;
            int nFaceUp = 0, nCards = 0;
            for (POSITION pos = p.GetHeadPosition(); pos;) {
                const CCard* c = static_cast<CCard*>(p.GetNext(pos));
                auto it = m_cardIndex.find(c);
                if (it == m_cardIndex.end())
                    return "pile " + std::to_string(i) + " holds a card not of the deck";
                ++seen[size_t(it->second)];
                bSelected |= c->m_bSelected != FALSE;
                ++nCards;
                nFaceUp += c->m_bFaceUp ? 1 : 0;
                // Face-down cards may lie only in piles 0 to 2 and only ahead of the first face-up
                // one. Down, down, up passes; up, down fails, as does any face-down card in pile
                // 3.
                if (i < 7 && !c->m_bFaceUp && (i > 2 || bFaceUpSeen))
                    return "pile " + std::to_string(i) + " has a face-down card where none may lie";
                bFaceUpSeen |= c->m_bFaceUp != FALSE;
            }
            // The count is tested first so that LastCard is not asked of an empty pile.
            if (i < 7 && nCards > 0 && !g->m_tableau[i].LastCard()->m_bFaceUp)
                return "pile " + std::to_string(i) + " ends with a face-down card";
            if (i == 7 && nFaceUp != 0 && nFaceUp != nCards)
                return "the reserve is partly face up";
            // The reserve must be face up exactly when some pile ends with an ace. An empty
            // reserve has no face to compare.
            if (i == 7 && nCards > 0 && (nFaceUp > 0) != (g->AnyPileEndsWithAce() != FALSE))
                return "the reserve's face does not follow the aces";
            nSelectedPiles += bSelected ? 1 : 0;
        }
        // Catches both a lost card, seen 0 times, and one that lies in two places, seen twice.
        for (int k = 0; k < 52; ++k)
            if (seen[size_t(k)] != 1)
                return "card " + std::to_string(k + 1) + " lies in " +
                       std::to_string(seen[size_t(k)]) + " piles";
        if (nSelectedPiles > 1)
            return std::to_string(nSelectedPiles) + " piles hold selected cards";
        if (bReleased && nSelectedPiles > 0)
            return "cards stay selected after a release";

        // A new game reads the record back from the profile; when the profile
        // cannot be written, that is the empty record again.
        const unsigned nCounted = Counted();
        const bool bRestart = m_bNewGame && !m_bWritable && nCounted == 0;
        // From a count of 7, only 7 or 8 may follow. After a reset it must be 0, and bRestart also
        // lets it fall to 0.
        if (m_bReset ? nCounted != 0
                     : nCounted != m_nCounted && nCounted != m_nCounted + 1 && !bRestart)
            return "Won + Lost went from " + std::to_string(m_nCounted) + " to " +
                   std::to_string(nCounted);
        // The notes cover one event only; left set, they would excuse a wrong count later.
        m_bReset = m_bNewGame = false;
        m_nCounted = nCounted;

        // The status line is written by the paint; while a paint is pending
        // it may still show the position before.
        if (View()->UpdateRegion().isEmpty() && View()->ClientWidth() > 0 &&
            View()->ClientHeight() > 0) {
            char want[96];
            // Must match the program's text to the space. Numbers are padded to two places, so 5
            // percent and 3 moves give "Game Complete :  5 %    Available Moves :  3".
            std::snprintf(want, sizeof want, "Game Complete : %2u %%    Available Moves : %2u",
                          unsigned(WORD(g->PercentComplete())), unsigned(g->AvailableMoves()));
            const QString pane = Frame()->m_wndStatusBar.GetPaneText(0);
            if (pane != QLatin1String(want))
                return "the status line shows \"" + pane.toStdString() + "\", not \"" + want + "\"";
        }
        return {};
    }

    std::string Recent() const {
        std::string s;
        for (const std::string& line : m_recent)
            s += "  " + line + "\n";
        return s;
    }

    unsigned long long m_nSeed = 0, m_nEvents = 0, m_nEvent = 0;
    std::mt19937 m_rng;
    std::unordered_map<const CCard*, int> m_cardIndex;
    std::deque<std::string> m_recent;
    // m_ptTarget has a meaning only while m_bPlanned is set.
    QPoint m_ptPointer{100, 100}, m_ptTarget;
    bool m_bHeld = false, m_bPlanned = false, m_bReset = false, m_bNewGame = false;
    bool m_bWritable = true;
    unsigned m_nCounted = 0;
    QtMessageHandler m_oldHandler = nullptr;
};

} // namespace

TEST_F(StormTest, StormKeepsTheBoardWholeAndTheCountsHonest) {
    Start();
    Storm(m_nEvents);
    // Storm's ASSERT did not end the test, and the closing count means nothing once a rule is
    // broken.
    if (HasFatalFailure())
        return;
    const unsigned nWant = Close();
    // Read after Close has ended the program's run, so this compares the stored record and not the
    // counters in memory.
    EXPECT_EQ(Stat("Won") + Stat("Lost"), nWant);
}

TEST_F(StormTest, StormOnAProfileThatCannotBeWrittenStillPlays) {
    // The configuration folder lies under a plain file: no write can succeed.
    theApp.ExitInstance();
    // A path that leads through a plain file fails even for root, whom missing write permission
    // would not stop.
    const std::string blocker = ProfileDir() + "/plain";
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Set between ExitInstance and InitInstance, so that the new run starts with the blocked
    // folder.
    setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
    m_bWritable = false;
    ASSERT_TRUE(theApp.InitInstance());
    Start();
    // A quarter of the events, 50,000 by default.
    Storm(m_nEvents / 4);
    if (HasFatalFailure())
        return;
    // The returned count is not used, since there is no profile to compare it with.
    Close();
    EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
}
