// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Moves through the pick-up and the drop: legality, turning cards, the reserve, counting the end.
#include "game_fixture.h"

namespace {

// Pile 6 ends at x 532, so no pile lies under this point.
const CPoint kOverReserve{560, 60};
// Between pile 0, which ends at x 76, and pile 1, which starts at 81.
const CPoint kInGap{78, 50};
const CPoint kRightOfPile6{535, 20};

// Each move goes through the game's own press and drop, so a test sees what a player's mouse would
// cause, including turned cards and counted games.
class MoveTest : public GameTest {
protected:
    // Picks up the named card where it lies and drops it at the point.
    BOOL Move(const char* name, const CPoint& drop) {
        // The press is aimed at the card's stored position, so the cards are laid out afresh for
        // the board as it now stands. A failed press and a refused drop both come back as FALSE.
        LayOut(*m_pGame);
        if (!m_pGame->PickUpAt(PointOn(Card(name)), &m_view))
            return FALSE;
        return m_pGame->DropAt(drop, &m_view);
    }
    // The whole deck is searched, not just the piles, so a card left marked is found wherever it
    // lies.
    bool AnySelected() const {
        for (const CCard* c : m_deck.m_pCards)
            if (c->m_bSelected)
                return true;
        return false;
    }
    CRecordingView m_view;
};

} // namespace

TEST_F(MoveTest, DropsFollowTheRules) {
    struct Case {
        const char* label;
        BoardLines before;
        const char* pick;
        CPoint drop;
        BOOL bWant;
        BoardLines after; // for an accepted drop
    };
    // Where the reserve is involved, its faces are part of the result. A card dropped on the only
    // Ace covers it, so the remaining cards turn down; with a second Ace still ending a pile they
    // stay up. A run that leaves a face-down card last in piles 0 to 2 turns that one card only,
    // as with the Four in [3S] [4D] 9H.
    const Case cases[] = {
        {"run back on its own pile",
         {{"[2C] 9H 8H 7H", "KS"}, ""},
         "8H",
         OverPile(0),
         TRUE,
         {{"[2C] 9H 8H 7H", "KS"}, ""}},
        {"on the reserve", {{"9H", "8H"}, "[5S]"}, "8H", kOverReserve, FALSE, {}},
        {"in the gap between piles", {{"9H", "8H"}, "[5S]"}, "8H", kInGap, FALSE, {}},
        {"right of pile 6", {{"9H", "8H"}, "[5S]"}, "8H", kRightOfPile6, FALSE, {}},
        {"on a pile that refuses", {{"9H", "8H", "10H"}, ""}, "8H", OverPile(2), FALSE, {}},
        {"same suit one lower",
         {{"9H", "8H"}, "[5S]"},
         "8H",
         OverPile(0),
         TRUE,
         {{"9H 8H", ""}, "[5S]"}},
        {"anywhere in the band",
         {{"9H", "8H"}, ""},
         "8H",
         CPoint(TableauLeft(0), -50),
         TRUE,
         {{"9H 8H", ""}, ""}},
        {"reserve card on the only Ace",
         {{"9S AH"}, "5D 6C 7D"},
         "6C",
         OverPile(0),
         TRUE,
         {{"9S AH 6C"}, "[5D] [7D]"}},
        {"reserve card on one of two Aces",
         {{"9S AH", "AS"}, "5D 6C"},
         "6C",
         OverPile(0),
         TRUE,
         {{"9S AH 6C", "AS"}, "5D"}},
        {"last reserve card", {{"AH"}, "5S"}, "5S", OverPile(0), TRUE, {{"AH 5S"}, ""}},
        {"tableau card on an Ace", {{"9S AH", "6C"}, "5D 7D"}, "6C", OverPile(0), FALSE, {}},
        {"King-headed run to an empty pile",
         {{"5S KH QH", ""}, ""},
         "KH",
         OverPile(1),
         TRUE,
         {{"5S", "KH QH"}, ""}},
        {"Queen-headed run to an empty pile", {{"5S QH JH", ""}, ""}, "QH", OverPile(1), FALSE, {}},
        {"exposing a face-down card",
         {{"", "[3S] [4D] 9H", "10H"}, ""},
         "9H",
         OverPile(2),
         TRUE,
         {{"", "[3S] 4D", "10H 9H"}, ""}},
        {"exposing an Ace turns the reserve up",
         {{"AS 8H", "9H"}, "[2C] [3C]"},
         "8H",
         OverPile(1),
         TRUE,
         {{"AS", "9H 8H"}, "2C 3C"}},
        {"turning up an Ace turns the reserve up",
         {{"[AS] 8H", "9H"}, "[2C] [3C]"},
         "8H",
         OverPile(1),
         TRUE,
         {{"AS", "9H 8H"}, "2C 3C"}},
        // Only piles 0 to 2 are dealt face-down cards, so only they are turned.
        {"pile 4 is not turned",
         {{"", "", "", "", "[3S] 9H", "10H"}, ""},
         "9H",
         OverPile(5),
         TRUE,
         {{"", "", "", "", "[3S]", "10H 9H"}, ""}},
        {"face-down reserve card", {{"9S"}, "[5D] [6C]"}, "6C", OverPile(0), FALSE, {}},
        {"face-down tableau card", {{"[3S] 9H", "4S"}, ""}, "3S", OverPile(1), FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NewBoard(c.before);
        EXPECT_EQ(Move(c.pick, c.drop), c.bWant);
        // A refused drop has to leave the board exactly as it was, faces included, so the starting
        // board is the expected one.
        EXPECT_EQ(DescribeBoard(*m_pGame), c.bWant ? c.after : c.before);
        // Accepted or refused, a drop ends with nothing held; a card still marked would be taken
        // along by the next move.
        EXPECT_FALSE(AnySelected());
    }
}

// Pile 0 would take the Eight, so the refusal can only come from no card being held. No part of
// the window may be invalidated either.
TEST_F(MoveTest, DropWithNothingPickedUpChangesNothing) {
    const BoardLines board{{"9H", "8H"}, ""};
    NewBoard(board);
    EXPECT_FALSE(m_pGame->CanDropAt(OverPile(0)));
    EXPECT_FALSE(m_pGame->DropAt(OverPile(0), &m_view));
    EXPECT_EQ(DescribeBoard(*m_pGame), board);
    EXPECT_TRUE(m_view.m_calls.empty());
}

TEST_F(MoveTest, TheWinningDropCountsOnce) {
    // Written before the board is made, so that the game starts from these totals. The average is
    // stored in hundredths of a percent: 5000 stands for 50.
    m_profile.Write("[Statistics]\nWon=2\nLost=3\nAverage=5000\n");
    NewBoard({{kHearts, kSpades, kDiamonds, "KC QC JC 10C 9C 8C 7C 6C 5C 4C 3C 2C", "AC"}, ""});
    // The lone Ace can go on the Two of Clubs, so one move is left and the game has not been
    // counted yet.
    ASSERT_FALSE(m_pGame->IsOver());
    EXPECT_TRUE(Move("AC", OverPile(3)));
    EXPECT_TRUE(m_pGame->IsWon());
    EXPECT_EQ(m_pGame->m_nWon, 3);
    EXPECT_EQ(m_pGame->m_nLost, 3);
    // Five games at 50 and one at 100 give 350 / 6 = 58.33, which is 50 + 50 / 6.
    EXPECT_FLOAT_EQ(m_pGame->m_fAverage, 50.0f + 50.0f / 6.0f);
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 3u); // written at once
    // Destroying a game that still has moves counts it as a loss, so the totals are read again to
    // show that a finished game is not counted twice.
    m_pGame.reset();
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 3u);
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 0), 3u);
    EXPECT_EQ(GetProfileInt("Statistics", "Average", 0), 5833u);
}

TEST_F(MoveTest, TheDropThatLeavesNoMoveCountsALoss) {
    // After the drop the pile counts 3: the King, then King-Queen and Queen-Jack. Jack-Nine is no
    // pair and the last pair, Nine-Eight, is not examined. 3 of 52 is 5.77, which the whole
    // percentage cuts to 5, so the stored average is 500.
    NewBoard({{"KS QS JS 9H", "8H"}, ""});
    ASSERT_EQ(m_pGame->AvailableMoves(), 1);
    EXPECT_TRUE(Move("8H", OverPile(0)));
    EXPECT_TRUE(m_pGame->IsOver());
    EXPECT_FALSE(m_pGame->IsWon());
    EXPECT_EQ(m_pGame->m_nLost, 1);
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 0), 1u);
    EXPECT_EQ(GetProfileInt("Statistics", "Average", 0), 500u); // that game stood at 5 percent
    m_pGame.reset();                                            // over, so not abandoned
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 0), 1u);
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 0u);
}

TEST_F(MoveTest, ADealWithNoMoveCountsNeitherWay) {
    unsigned seed = 1;
    // Each NewGame replaces the game before it, and a replaced game that had moves is counted as a
    // loss. The limit keeps the search from running on if no seed fits.
    while (seed < 20000 && NewGame(seed).AvailableMoves() != 0)
        ++seed;
    // The loop can also stop at its limit, so the deal it stopped on is checked again.
    ASSERT_EQ(m_pGame->AvailableMoves(), 0) << "no such deal among the seeds tried";
    // The games dealt before it had moves and were abandoned: one loss each.
    const WORD nLost = m_pGame->m_nLost;
    EXPECT_EQ(nLost, seed - 1);
    EXPECT_TRUE(m_pGame->IsOver());
    m_pGame.reset();
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 0), nLost);
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), 0u);
}
