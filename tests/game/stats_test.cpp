// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics: the running average, reading and writing the record, abandoning a game.
#include "game_fixture.h"

TEST_F(GameTest, AverageOfFortyHundredAndTwentyFiveIsFiftyFive) {
    struct Game {
        BoardLines board;
        int percent;
        bool bWon;
        float average; // after this game
    };
    const Game games[] = {
        {{{"KS QS JS 10S 9S 8S 7S 6S 5S", kHearts}, ""}, 40, false, 40.0f},
        {{{kHearts, kSpades, kDiamonds, kClubs}, ""}, 100, true, 70.0f},
        {{{kHearts}, ""}, 25, false, 55.0f},
    };
    CGame& game = NewGame();
    game.ResetStatistics();
    for (const Game& g : games) {
        LayBoard(game, g.board);
        ASSERT_EQ(game.PercentComplete(), g.percent);
        ++(g.bWon ? game.m_nWon : game.m_nLost);
        game.UpdateAverage();
        EXPECT_FLOAT_EQ(game.m_fAverage, g.average);
    }
    game.SaveStatistics();
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 9), 1u);
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 9), 2u);
    EXPECT_EQ(GetProfileInt("Statistics", "Average", 9), 5500u);
}

TEST_F(GameTest, StoredRecordReadsBackAndIsWrittenBack) {
    struct Case {
        const char* label;
        const char* stored;
        WORD won, lost;
        UINT average; // written back after a game that counted nothing
    };
    const Case cases[] = {
        {"absent", "", 0, 0, 0},
        {"Average 3 comes back as 2", "Average=3\n", 0, 0, 2},
        {"Average 25 survives", "Average=25\n", 0, 0, 25},
        {"a full record", "Won=1\nLost=2\nAverage=5500\n", 1, 2, 5500},
        {"counts keep their low 16 bits", "Won=65537\nLost=65536\n", 1, 0, 0},
        {"a huge average stays in range", "Average=4294967295\n", 0, 0, 2147483647},
        {"damaged values read as 0", "Won=x\nLost=-1\nAverage=1.5\n", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_profile.Write(std::string("[Statistics]\n") + c.stored);
        CGame& game = NewGame();
        EXPECT_EQ(game.m_nWon, c.won);
        EXPECT_EQ(game.m_nLost, c.lost);
        LayBoard(game, {}); // no move left: destroying it counts nothing
        m_pGame.reset();
        EXPECT_EQ(GetProfileInt("Statistics", "Won", 9), c.won);
        EXPECT_EQ(GetProfileInt("Statistics", "Lost", 9), c.lost);
        EXPECT_EQ(GetProfileInt("Statistics", "Average", 9), c.average);
    }
    for (const auto& [stored, want] : {std::pair{"3", 0.03f}, {"25", 0.25f}}) {
        m_pGame.reset(); // it would write its own record over ours
        m_profile.Write(std::string("[Statistics]\nAverage=") + stored + "\n");
        EXPECT_EQ(NewGame().m_fAverage, want) << stored; // 3 gives just under 0.03
    }
    EXPECT_LT(double(0.03f), 0.03);
}

TEST_F(GameTest, ResetThenAbandonAtFivePercent) {
    m_profile.Write("[Statistics]\nWon=7\nLost=9\nAverage=3300\n");
    CGame& game = NewBoard({{"KH QH JH 10H", "9H"}, ""});
    ASSERT_EQ(game.PercentComplete(), 5);
    ASSERT_FALSE(game.IsOver());
    game.ResetStatistics();
    m_pGame.reset();
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 9), 0u);
    EXPECT_EQ(GetProfileInt("Statistics", "Lost", 9), 1u);
    EXPECT_EQ(GetProfileInt("Statistics", "Average", 9), 500u);
}

TEST_F(GameTest, StatisticsPassToTheNextGameThroughTheProfile) {
    CGame& first = NewGame(5);
    ASSERT_FALSE(first.IsOver());
    first.m_nWon = 4;
    first.m_nLost = 2;
    first.m_fAverage = 10.0f;
    const int percent = first.PercentComplete();
    CGame& second = NewGame(6); // the first is abandoned: one more loss
    EXPECT_EQ(second.m_nWon, 4);
    EXPECT_EQ(second.m_nLost, 3);
    EXPECT_NEAR(second.m_fAverage, 10.0 + (percent - 10.0) / 7.0, 0.01);
}

TEST_F(GameTest, CountsThatWrapKeepTheAverageFinite) {
    CGame& game = NewBoard({{"KS QS JS 9H", "8H"}, ""});
    game.ResetStatistics();
    game.m_nLost = 0xFFFF;
    LayOut(game);
    ASSERT_TRUE(game.PickUpAt(PointOn(Card("8H")), nullptr));
    ASSERT_TRUE(game.DropAt(OverPile(0), nullptr)); // leaves no move: a loss
    EXPECT_EQ(game.m_nLost, 0);
    EXPECT_EQ(game.m_fAverage, 5.0f);
}
