// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of seeded games of random legal moves, checking the board after every move.
#include "game_fixture.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <unordered_map>

namespace {

struct Move {
    CPoint pick;
    int target;
};

// What must hold after every move; an empty string when it does.
std::string BoardFault(const CGame& game) {
    std::ostringstream fault;
    std::unordered_map<const CObject*, int> seen;
    auto walk = [&](const CPile& p, const char* name) {
        bool bFaceUpSeen = false;
        for (POSITION pos = p.GetHeadPosition(); pos;) {
            const CCard* c = p.CardAtPos(pos);
            ++seen[p.GetNext(pos)];
            if (c->m_bSelected)
                fault << name << ": " << NameOf(c) << " still selected; ";
            if (c->m_bFaceUp)
                bFaceUpSeen = true;
            else if (bFaceUpSeen)
                fault << name << ": face-down " << NameOf(c) << " on a face-up card; ";
        }
    };
    static const char* const names[] = {"pile 0", "pile 1", "pile 2", "pile 3",
                                        "pile 4", "pile 5", "pile 6"};
    for (int i = 0; i < 7; ++i) {
        const CPile& p = game.m_tableau[i];
        walk(p, names[i]);
        const CCard* last = p.LastCard();
        if (last && !last->m_bFaceUp)
            fault << names[i] << ": last card face down; ";
        if (i >= 3 && p.GetCount() > 0 && !p.FirstCard()->m_bFaceUp)
            fault << names[i] << ": holds face-down cards; ";
    }
    walk(game.m_reserve, "reserve");
    // The reserve shows its faces exactly while some pile ends with an Ace.
    for (POSITION pos = game.m_reserve.GetHeadPosition(); pos;) {
        const CCard* c = static_cast<const CCard*>(game.m_reserve.GetNext(pos));
        if (c->m_bFaceUp != game.AnyPileEndsWithAce())
            fault << "reserve: " << NameOf(c) << " does not follow the Aces; ";
    }
    if (seen.size() != 52)
        fault << seen.size() << " different cards on the board; ";
    for (const auto& [card, n] : seen)
        if (n != 1)
            fault << NameOf(static_cast<const CCard*>(card)) << " lies in " << n << " places; ";
    return fault.str();
}

// Makes one random legal move the way a player would: presses on a face-up
// card, lets go over a pile, and tries again elsewhere when refused. False
// when no press and drop is accepted.
bool PlayRandomMove(CGame& game, std::mt19937& rng, std::string* fault) {
    LayOut(game);
    std::vector<Move> tries;
    auto collect = [&](const CPile& p, int source) {
        for (POSITION pos = p.GetHeadPosition(); pos;) {
            const CCard* c = p.CardAtPos(pos);
            p.GetNext(pos);
            if (!c->m_bFaceUp) {
                if (game.PickUpAt(PointOn(c), nullptr))
                    *fault += "face-down " + NameOf(c) + " picked up; ";
                continue;
            }
            for (int t = 0; t < 7; ++t)
                if (t != source) // dropping back changes nothing
                    tries.push_back({PointOn(c), t});
        }
    };
    for (int i = 0; i < 7; ++i)
        collect(game.m_tableau[i], i);
    collect(game.m_reserve, -1);
    std::shuffle(tries.begin(), tries.end(), rng);
    for (const Move& m : tries) {
        if (!game.PickUpAt(m.pick, nullptr)) {
            *fault += "a face-up card could not be picked up; ";
            return false;
        }
        if (game.DropAt(OverPile(m.target), nullptr))
            return true;
    }
    return false;
}

} // namespace

TEST_F(GameTest, RandomLegalPlayKeepsTheBoardWhole) {
    constexpr unsigned kGames = 1500;
    constexpr int kMoveLimit = 100;
    int nWon = 0, nLost = 0, nStuckAtDeal = 0;
    int nExpectedTotal = 0; // games counted so far, as the profile should hold them
    for (unsigned seed = 1; seed <= kGames; ++seed) {
        CGame& game = NewGame(seed);
        ASSERT_EQ(game.m_nWon + game.m_nLost, nExpectedTotal) << "seed " << seed;
        ASSERT_EQ(BoardFault(game), "") << "seed " << seed << " after the deal";
        std::mt19937 rng(seed);
        const bool bOverAtDeal = game.IsOver();
        nStuckAtDeal += bOverAtDeal;
        for (int n = 0; n < kMoveLimit && !game.IsOver(); ++n) {
            std::string fault;
            const int before = game.m_nWon + game.m_nLost;
            const bool bMoved = PlayRandomMove(game, rng, &fault);
            ASSERT_EQ(fault, "") << "seed " << seed << " move " << n;
            // The move count is an estimate, but it never claims moves that are not there.
            ASSERT_TRUE(bMoved) << "seed " << seed << ": moves claimed, none found";
            ASSERT_EQ(BoardFault(game), "") << "seed " << seed << " after move " << n;
            // A game is counted at the drop that ends it, and only there.
            ASSERT_EQ(game.m_nWon + game.m_nLost - before, game.IsOver() ? 1 : 0)
                << "seed " << seed << " move " << n;
        }
        if (game.IsWon())
            ++nWon;
        else if (game.IsOver() && !bOverAtDeal)
            ++nLost;
        // Over by a move, or abandoned when the next game is dealt: one count.
        nExpectedTotal += bOverAtDeal ? 0 : 1;
    }
    m_pGame.reset();
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0) + GetProfileInt("Statistics", "Lost", 0),
              UINT(nExpectedTotal));
    EXPECT_EQ(GetProfileInt("Statistics", "Won", 0), UINT(nWon));
    // The seeds reach every ending: won, lost with no move left, over at the deal.
    EXPECT_GT(nWon, 0);
    EXPECT_GT(nLost, 0);
    EXPECT_GT(nStuckAtDeal, 0);
}
