// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board: the deal, the pile under a point, available moves, completion, the won test, the
// drawing pass.
#include "game_fixture.h"

#include <map>

// Seven piles of 7 make 49 cards and the reserve's 3 bring the board to 52. Piles 0 to 2 start
// with four face-down cards, k 0 to 3, under three face-up ones; piles 3 to 6 lie wholly face up.
TEST_F(GameTest, DealShape) {
    bool bSeenUp = false, bSeenDown = false;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        CGame& game = NewGame(seed);
        std::map<const CObject*, int> count;
        for (int i = 0; i < 7; ++i) {
            const CPile& p = game.m_tableau[i];
            ASSERT_EQ(p.GetCount(), 7);
            int k = 0;
            for (POSITION pos = p.GetHeadPosition(); pos; ++k) {
                // The card is read before GetNext below moves pos on to the next one.
                const CCard* c = p.CardAtPos(pos);
                ++count[p.GetNext(pos)];
                EXPECT_EQ(c->m_bFaceUp, (i >= 3 || k >= 4) ? TRUE : FALSE) << i << "/" << k;
                EXPECT_FALSE(c->m_bSelected);
            }
        }
        ASSERT_EQ(game.m_reserve.GetCount(), 3);
        // The reserve's faces follow the piles: all three cards lie face up when some pile ends
        // with an Ace, otherwise all three lie face down.
        const BOOL bUp = game.AnyPileEndsWithAce();
        for (POSITION pos = game.m_reserve.GetHeadPosition(); pos;) {
            EXPECT_EQ(game.m_reserve.CardAtPos(pos)->m_bFaceUp, bUp);
            ++count[game.m_reserve.GetNext(pos)];
        }
        (bUp ? bSeenUp : bSeenDown) = true;
        // The map is keyed by address, so a card dealt twice leaves fewer than 52 entries. The
        // loop below then ties the entries to the deck's own cards.
        ASSERT_EQ(count.size(), 52u);
        for (const CCard* c : m_deck.m_pCards) {
            EXPECT_EQ(count[c], 1);
            EXPECT_TRUE(c->m_bDealt);
        }
        EXPECT_EQ(m_deck.m_nUndealt, 0);
    }
    EXPECT_TRUE(bSeenUp && bSeenDown); // both reserve states were dealt
}

TEST_F(GameTest, SameSeedSameDeal) {
    const BoardLines first = DescribeBoard(NewGame(42));
    EXPECT_EQ(DescribeBoard(NewGame(42)), first);
    // A deal that ignored its seed would pass the comparison above, so a neighbouring seed has to
    // give a different board.
    EXPECT_NE(DescribeBoard(NewGame(43)), first);
}

// Pile i takes x from 5 + 76 i to 76 + 76 i, both ends included. Pile 5 thus runs from 385 to 456
// and pile 6 from 461 to 532, so 533 misses, as do the gaps such as 77 to 80. A height far above
// or below the cards must not change the answer.
TEST_F(GameTest, PileAtPointGoesByXAlone) {
    const struct {
        int x, pile; // -1: none
    } cases[] = {{4, -1},  {5, 0},   {40, 0},   {76, 0},   {77, -1},  {80, -1},  {81, 1}, {157, 2},
                 {456, 5}, {532, 6}, {533, -1}, {541, -1}, {542, -1}, {700, -1}, {-5, -1}};
    CGame& game = NewGame();
    for (const auto& c : cases)
        for (int y : {-1000, -1, 0, 5, 120, 100000}) {
            CTableauPile* p = game.PileAtPoint(CPoint(c.x, y));
            EXPECT_EQ(p, c.pile < 0 ? nullptr : &game.m_tableau[c.pile]) << c.x << ", " << y;
        }
}

// Three kinds of move add up. Each Ace-ended pile counts once for each reserve card, so two Aces
// and three cards give 6. Each face-up King that is not the first card of its pile or of the
// reserve counts once for each empty pile. Each pile's last card counts once if the next lower
// card of its suit lies face up in another pile or in the reserve.
TEST_F(GameTest, AvailableMoves) {
    struct Case {
        const char* label;
        BoardLines board;
        WORD want;
    };
    // The filler piles 2C 4C 6C 8C 10C offer no move: no Three, Five, ... of clubs is out.
    const Case cases[] = {
        {"Ace-ended pile and three reserve cards", {{"9S AH", "QD"}, "5S 6C 7D"}, 3},
        {"face-down reserve cards count too", {{"AH"}, "[5S] [6C] [7D]"}, 3},
        {"two Ace-ended piles", {{"AH", "AS"}, "5S 6C 7D"}, 6},
        {"Ace with an empty reserve", {{"AH", "2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 0},
        {"King under a card, one empty pile",
         {{"5S KH", "2C", "4C", "6C", "8C", "10C", ""}, ""},
         1},
        {"King under a card, two empty piles", {{"5S KH", "2C", "4C", "6C", "8C", "", ""}, ""}, 2},
        {"face-down King", {{"[5S] [KH] 3D", "2C", "4C", "6C", "8C", "10C", ""}, ""}, 0},
        {"King heading its pile", {{"KH", "2C", "4C", "6C", "8C", "10C", ""}, ""}, 0},
        {"reserve King first", {{"2C", "4C", "6C", "8C", "10C", "QC", ""}, "KH 5S 7S"}, 0},
        {"reserve King second", {{"2C", "4C", "6C", "8C", "10C", "QC", ""}, "5S KH 7S"}, 1},
        {"Six heading another pile", {{"7H", "6H 2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 1},
        {"Six under a card", {{"7H", "3S 6H 2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 1},
        {"face-down Six", {{"7H", "[6H] 2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 0},
        {"Six of another suit", {{"7H", "6S 2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 0},
        {"Six in the reserve", {{"7H", "2C", "4C", "6C", "8C", "10C", "QC"}, "[5S] 6H"}, 1},
        {"Six in the same pile", {{"6H 7H", "2C", "4C", "6C", "8C", "10C", "QC"}, ""}, 0},
        {"empty board", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGame& game = NewBoard(c.board);
        EXPECT_EQ(game.AvailableMoves(), c.want);
        // The game is over exactly when the count is 0, even where a move is left out of it, as
        // with a King that comes first in the reserve beside an empty pile.
        EXPECT_EQ(game.IsOver(), c.want == 0);
    }
}

// The percentage is the sum of the piles' sequence counts over 52, rounded down: a full suit gives
// 13 of 52, or 25, and King Queen Jack gives 2 of 52, or 3.
TEST_F(GameTest, PercentCompleteAndWon) {
    struct Case {
        const char* label;
        BoardLines board;
        int percent;
        BOOL bWon;
    };
    // With the Five on top, Hearts still count 13: one for the King and one for each of the twelve
    // pairs down to the Ace. Spades and Diamonds add 13 each. The Clubs without their Five give
    // 11, so the sum is 50 of 52, which is 96 percent.
    const std::string heartsAndMore = std::string(kHearts) + " 5C";
    const Case cases[] = {
        {"four complete suits", {{kHearts, kSpades, kDiamonds, kClubs}, ""}, 100, TRUE},
        {"four suits spread over the piles",
         {{"", kClubs, "", kHearts, "", kSpades, kDiamonds}, ""},
         100,
         TRUE},
        // The Hearts pile with a card on it is not complete, nor the Clubs without it.
        {"a suit with one card more",
         {{heartsAndMore, kSpades, kDiamonds, "KC QC JC 10C 9C 8C 7C 6C 4C 3C 2C AC"}, ""},
         96,
         FALSE},
        {"one suit", {{kHearts}, "KS"}, 25, FALSE},
        {"King Queen Jack", {{"KH QH JH"}, ""}, 3, FALSE},
        {"lone Ace", {{"AH"}, ""}, 1, FALSE},
        {"reserve not counted", {{}, "KH QH JH 10H"}, 0, FALSE},
        {"empty board", {}, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGame& game = NewBoard(c.board);
        EXPECT_EQ(game.PercentComplete(), c.percent);
        EXPECT_EQ(game.IsWon(), c.bWon);
        // Being over does not imply a win, since the empty board is over too, so only this
        // direction is checked.
        if (c.bWon) {
            EXPECT_TRUE(game.IsOver());
        }
    }
}

// The height is 5 + 20 for each card of the tallest pile + 96: 101 with no cards, 161 with three,
// 361 with thirteen. Four reserve cards would give 181, so the 121 in that case shows that only
// the King's pile is measured.
TEST_F(GameTest, DrawBoardGivesTheTallestPileAndTheStatusLine) {
    struct CRecordingStatus : CStatusLine {
        void SetText(const char* pszText) override { m_text = pszText; }
        std::string m_text;
    };
    struct Case {
        const char* label;
        BoardLines board;
        const char* pick; // picked up before drawing, or null
        int height;
        const char* status;
    };
    const Case cases[] = {
        {"empty board", {}, nullptr, 101, "Game Complete :  0 %    Available Moves :  0"},
        {"a held run still counts in its pile",
         {{"9H 8H 7H", "10H"}, ""},
         "8H",
         161,
         "Game Complete :  1 %    Available Moves :  1"},
        {"a longer reserve does not count",
         {{"KH"}, "5S 6S 7S 8S"},
         nullptr,
         121,
         "Game Complete :  1 %    Available Moves :  0"},
        {"100 percent widens the text",
         {{kHearts, kSpades, kDiamonds, kClubs}, ""},
         nullptr,
         361,
         "Game Complete : 100 %    Available Moves :  0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGame& game = NewBoard(c.board);
        if (c.pick) {
            ASSERT_TRUE(game.PickUpAt(PointOn(Card(c.pick)), nullptr));
            // The pointer position is set by hand, as no mouse move takes place here, and the held
            // run is drawn from it.
            game.m_ptLast = CPoint(300, 400);
        }
        CSurface s(1, 1);
        CDC dc(&s);
        CRecordingStatus status;
        // With an empty clip rectangle the pass still has to lay out the cards, measure the piles
        // and set the status text.
        const RECT nothing{};
        EXPECT_EQ(game.DrawBoard(&dc, &status, &nothing), c.height);
        EXPECT_EQ(status.m_text, c.status);
        if (c.pick) {
            // The run is laid out at the pointer less the grab offset; its
            // home pile keeps the cards that were not picked up.
            EXPECT_EQ(CPoint(Card("9H")->m_x, Card("9H")->m_y), CPoint(5, 5));
            // The press was 10 right of and 5 below the card's corner, so a pointer at (300, 400)
            // puts the Eight at (290, 395).
            EXPECT_EQ(CPoint(Card("8H")->m_x, Card("8H")->m_y), CPoint(290, 395));
            // The rest of the run keeps the step of 20 rows: 395 + 20 = 415.
            EXPECT_EQ(CPoint(Card("7H")->m_x, Card("7H")->m_y), CPoint(290, 415));
        }
    }
}
