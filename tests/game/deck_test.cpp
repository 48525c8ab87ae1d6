// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card set: dealing each card once, the back kept in the profile, replacing the back.
#include "game_fixture.h"

#include <optional>
#include <set>

TEST_F(DeckTest, DrawRandomHandsOutEachCardOnce) {
    // One deck serves all seeds, so from the second pass on Reset has to refill a deck that was
    // dealt out completely.
    CDeck deck;
    for (unsigned seed : {1u, 2u, 77u}) {
        SCOPED_TRACE(seed);
        deck.m_pCards[5]->m_x = 123; // positions survive a reset
        // This mark and the next must be cleared by Reset; the check on each drawn card finds them
        // if they are not.
        deck.m_pCards[5]->m_bFaceUp = TRUE;
        deck.m_pCards[6]->m_bSelected = TRUE;
        deck.Reset();
        EXPECT_EQ(deck.m_pCards[5]->m_x, 123);
        std::srand(seed);
        std::set<CCard*> drawn;
        for (int n = 52; n > 0; --n) {
            ASSERT_EQ(deck.m_nUndealt, n);
            CCard* c = deck.DrawRandom();
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->m_bDealt);
            EXPECT_FALSE(c->m_bFaceUp || c->m_bSelected);
            EXPECT_TRUE(drawn.insert(c).second) << "drawn twice: " << NameOf(c);
        }
        EXPECT_EQ(deck.m_nUndealt, 0);
        // Drawing from an empty deck gives null and must not push the count below zero.
        EXPECT_EQ(deck.DrawRandom(), nullptr);
        EXPECT_EQ(deck.m_nUndealt, 0);
        EXPECT_EQ(drawn, std::set<CCard*>(std::begin(deck.m_pCards), std::end(deck.m_pCards)));
    }
}

TEST_F(DeckTest, CardbackComesFromTheProfileAndGoesBack) {
    struct Case {
        const char* label;
        std::optional<int> stored;
        WORD wantRank, wantWritten;
    };
    // The rank of the back is written, not the stored image number: 20 is a face of rank 20 - 13 =
    // 7, so 7 goes back. Above 52 rank and image agree and the value survives unchanged.
    const Case cases[] = {
        {"absent", std::nullopt, 54, 54}, {"a back", 60, 60, 60},
        {"the last back", 65, 65, 65},    {"above 52, no back", 99, 99, 99},
        {"a face number", 20, 7, 7},      {"the last face", 52, 13, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_profile.Write(c.stored ? "[Options]\nCardback=" + std::to_string(*c.stored) + "\n" : "");
        {
            // The deck's scope ends before the profile is read, so the value checked is the one
            // left after its destruction.
            CDeck deck;
            ASSERT_NE(deck.m_pBack, nullptr);
            EXPECT_EQ(deck.m_pBack->m_nRank, c.wantRank);
            EXPECT_TRUE(deck.m_pBack->m_bFaceUp);
            EXPECT_EQ(deck.m_nUndealt, 52);
            for (int i = 0; i < 52; ++i)
                EXPECT_EQ(deck.m_pCards[i]->m_nRank, RankOfImage(WORD(i + 1)));
        }
        // No case expects the default of 0, so a missing entry fails too.
        EXPECT_EQ(GetProfileInt("Options", "Cardback", 0), c.wantWritten);
    }
}

TEST_F(DeckTest, SetBackAlwaysBuildsANewBack) {
    CDeck deck;
    deck.SetBack(57);
    // Marks that a new card object would not carry.
    deck.m_pBack->m_x = 1234;
    deck.m_pBack->m_bSelected = TRUE;
    deck.SetBack(57);
    EXPECT_EQ(deck.m_pBack->m_nRank, 57);
    // A position back at 0 shows that asking for the same back again did not keep the old object's
    // state.
    EXPECT_EQ(deck.m_pBack->m_x, 0);
    EXPECT_FALSE(deck.m_pBack->m_bSelected);
    EXPECT_TRUE(deck.m_pBack->m_bFaceUp);
    deck.SetBack(65536 + 58); // only the low 16 bits count
    EXPECT_EQ(deck.m_pBack->m_nRank, 58);
}
