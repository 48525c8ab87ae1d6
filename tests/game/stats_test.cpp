// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics: the running average, reading and writing the record, abandoning a game.
#include "game_fixture.h"

// Checks how a game's result enters the statistics and how they pass through the [Statistics]
// section of the profile. Each test sets up a record, a board or both, ends or saves a game, and
// reads the three keys back. The average is held in percent as a float and stored in hundredths,
// so 55.0 is written as 5500. Destroying a game writes its record, so a test must drop the old
// game before it writes a profile of its own.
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
        // The count goes up before UpdateAverage, which weighs in the new percent over a total
        // that includes this game: (40 + 100) / 2 = 70, then (70 * 2 + 25) / 3 = 55.
        ++(g.bWon ? game.m_nWon : game.m_nLost);
        game.UpdateAverage();
        EXPECT_FLOAT_EQ(game.m_fAverage, g.average);
    }
    game.SaveStatistics();
    // The default 9 matches no expected value, so a key that was never written fails the check.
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
    // Counts are 16 bits wide, so 65537 reads as 1 and 65536 as 0. The huge average is written
    // back as 2147483647, the largest signed 32-bit number.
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
    // Dividing by 100 is exact for 25 but not for 3: 0.03f lies just under 0.03, so scaling it
    // back and cutting off the fraction gives 2.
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
    // A finished game would count nothing when destroyed, and the loss expected below would be
    // missing.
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
    // Taken now, because dealing the second game destroys the first and leaves this reference
    // dangling.
    const int percent = first.PercentComplete();
    CGame& second = NewGame(6); // the first is abandoned: one more loss
    EXPECT_EQ(second.m_nWon, 4);
    EXPECT_EQ(second.m_nLost, 3);
    // The seventh game moves the average by a seventh of its distance from 10. The tolerance
    // covers the fraction lost when the file keeps only hundredths.
    EXPECT_NEAR(second.m_fAverage, 10.0 + (percent - 10.0) / 7.0, 0.01);
}

TEST_F(GameTest, CountsThatWrapKeepTheAverageFinite) {
    CGame& game = NewBoard({{"KS QS JS 9H", "8H"}, ""});
    game.ResetStatistics();
    // The highest 16-bit count: one more loss wraps it to 0. With no wins the total is then 0 as
    // well, and the average must become this game's own 5 % instead of a division by zero.
    game.m_nLost = 0xFFFF;
    LayOut(game);
    ASSERT_TRUE(game.PickUpAt(PointOn(Card("8H")), nullptr));
    ASSERT_TRUE(game.DropAt(OverPile(0), nullptr)); // leaves no move: a loss
    EXPECT_EQ(game.m_nLost, 0);
    EXPECT_EQ(game.m_fAverage, 5.0f);
}

// Another copy of the program on the same profile ends a game while this one
// plays: this game's end is added to what the file holds then.
TEST_F(GameTest, AGameEndAddsToWhatTheFileHoldsThen) {
    const char* kAtDeal = "[Statistics]\nWon=2\nLost=3\nAverage=5000\n";
    const char* kOther = "; the other copy\n[Statistics]\nWon=2\nLost=5\nAverage=4000\n";
    enum class EHow { kAbandon, kWin, kResetThenAbandon, kOverAtOnce };
    struct Case {
        const char* label;
        EHow how;
        const char* fileAtEnd;
        UINT won, lost, average;
    };
    // The abandoned board stands at 5 %, the won one at 100 %.
    const Case cases[] = {
        {"alone: this game's own record", EHow::kAbandon, kAtDeal, 2, 4, 4250},
        {"abandoned after the other copy", EHow::kAbandon, kOther, 2, 6, 3562},
        {"won after the other copy", EHow::kWin, kOther, 3, 5, 4750},
        {"a reset here stands", EHow::kResetThenAbandon, kOther, 0, 1, 500},
        {"nothing to count keeps the other's", EHow::kOverAtOnce, kOther, 2, 5, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case's game must end first, or its record would land on top of kAtDeal.
        m_pGame.reset();
        m_profile.Write(kAtDeal);
        CGame& game = NewGame();
        ASSERT_EQ(game.m_nLost, 3);
        if (c.how == EHow::kWin)
            LayBoard(
                game,
                {{kHearts, kSpades, kDiamonds, "KC QC JC 10C 9C 8C 7C 6C 5C 4C 3C 2C", "AC"}, ""});
        else if (c.how == EHow::kOverAtOnce)
            LayBoard(game, {});
        else
            LayBoard(game, {{"KH QH JH 10H", "9H"}, ""});
        LayOut(game);
        if (c.how == EHow::kResetThenAbandon)
            game.ResetStatistics();
        // Written after the deal and before the game ends, so the game still holds 2 won and 3
        // lost while the file has moved on.
        m_profile.Write(c.fileAtEnd);
        if (c.how == EHow::kWin) {
            ASSERT_TRUE(game.PickUpAt(PointOn(Card("AC")), nullptr));
            ASSERT_TRUE(game.DropAt(OverPile(3), nullptr));
            ASSERT_TRUE(game.IsWon());
            // The game shows what it wrote.
            EXPECT_EQ(game.m_nWon, c.won);
            EXPECT_EQ(game.m_nLost, c.lost);
        }
        // The won game was already counted by the drop, so destroying it must not add a second
        // result.
        m_pGame.reset();
        EXPECT_EQ(GetProfileInt("Statistics", "Won", 9), c.won);
        EXPECT_EQ(GetProfileInt("Statistics", "Lost", 9), c.lost);
        EXPECT_EQ(GetProfileInt("Statistics", "Average", 9), c.average);
        // The leading comment line survives only if the game changes its keys in place and leaves
        // the rest of the file alone.
        EXPECT_EQ(m_profile.Read().starts_with("; the other copy\n"), c.fileAtEnd == kOther);
    }
}
