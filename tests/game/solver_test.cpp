// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The solver held to the game: its deal, its moves and count, its wins replayed, its losses
// rechecked.
#include "game/solver.h"
#include "game_fixture.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>

namespace solver {
void PrintTo(const Position& pos, std::ostream* os) {
    *os << "\n" << FormatBoard(pos);
}
} // namespace solver

namespace {

using solver::Move;
using solver::Position;
using solver::Verdict;

// The solver's view of the game's board.
Position PositionOf(const CGame& game) {
    auto id = [&](const CObject* c) {
        const auto& cards = game.m_pDeck->m_pCards;
        return uint8_t(std::find(std::begin(cards), std::end(cards), c) - std::begin(cards));
    };
    Position pos;
    for (int i = 0; i < 7; ++i) {
        const CPile& p = game.m_tableau[i];
        for (POSITION at = p.GetHeadPosition(); at;) {
            const CCard* c = p.CardAtPos(at);
            if (!c->m_bFaceUp && pos.down[i] == pos.len[i])
                ++pos.down[i];
            pos.pile[i][pos.len[i]++] = id(p.GetNext(at));
        }
    }
    for (POSITION at = game.m_reserve.GetHeadPosition(); at;)
        pos.reserve[pos.nReserve++] = id(game.m_reserve.GetNext(at));
    pos.reserveUp = game.m_reserve.IsFirstCardFaceUp();
    return pos;
}

BoardLines LinesOf(const Position& pos) {
    BoardLines lines;
    const std::string text = solver::FormatBoard(pos);
    size_t start = 0;
    for (int i = 0; i < 8; ++i) {
        const size_t end = text.find('\n', start);
        (i < 7 ? lines.tableau[size_t(i)] : lines.reserve) = text.substr(start, end - start);
        start = end + 1;
    }
    return lines;
}

// Card k of a pile, counting from its first.
const CCard* NthCard(const CPile& p, int k) {
    POSITION at = p.GetHeadPosition();
    while (k-- > 0)
        p.GetNext(at);
    return p.CardAtPos(at);
}

// The card a move presses on, as the game holds it.
const CCard* HeadOf(const CGame& game, const Move& m) {
    return NthCard(m.from == solver::kReserve ? game.m_reserve : game.m_tableau[m.from], m.index);
}

std::set<std::tuple<int, int, int>> AsSet(const std::vector<Move>& moves) {
    std::set<std::tuple<int, int, int>> s;
    for (const Move& m : moves)
        s.insert({m.from, m.index, m.to});
    return s;
}

// Plays a move with the game's own press and drop; true when the drop was taken.
bool Play(CGame& game, const Move& m) {
    LayOut(game);
    return game.PickUpAt(PointOn(HeadOf(game, m)), nullptr) && game.DropAt(OverPile(m.to), nullptr);
}

// Every press and drop on another pile the game takes, found by trying them all.
std::set<std::tuple<int, int, int>> AcceptedDrops(CGame& game) {
    std::set<std::tuple<int, int, int>> accepted;
    if (game.IsOver())
        return accepted;
    LayOut(game);
    auto tryPile = [&](const CPile& p, int source) {
        int k = 0;
        for (POSITION at = p.GetHeadPosition(); at; ++k) {
            const CCard* c = static_cast<const CCard*>(p.GetNext(at));
            if (!game.PickUpAt(PointOn(c), nullptr))
                continue;
            for (int t = 0; t < 7; ++t)
                if (t != source && game.CanDropAt(OverPile(t)))
                    accepted.insert({source, k, t});
            for (CTableauPile& q : game.m_tableau)
                q.ClearSelection(nullptr);
            game.m_reserve.ClearSelection(nullptr);
        }
    };
    for (int i = 0; i < 7; ++i)
        tryPile(game.m_tableau[i], i);
    tryPile(game.m_reserve, solver::kReserve);
    return accepted;
}

class SolverTest : public GameTest {};

TEST_F(SolverTest, TheDealOfASeedIsTheGamesDeal) {
    for (unsigned seed : {0u, 1u, 2u, 77u, 1000u, 65535u, 65536u, 4000000000u}) {
        const Position expected = PositionOf(NewGame(seed));
        EXPECT_EQ(solver::DealOfSeed(seed), expected) << "seed " << seed;
    }
    // The game's generator goes on as if no deal had been made beside it.
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    solver::DealOfSeed(9);
    EXPECT_EQ(std::rand(), first);
}

// Random games on the real board: at every position the solver's moves are
// exactly the drops the game takes, its count is the status line's, and each
// move lands the board where the game puts it.
TEST_F(SolverTest, MovesAndCountMatchTheGameAlongRandomPlay) {
    std::mt19937 rng(15);
    int positions = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        CGame& game = NewGame(seed);
        for (int n = 0; n < 200; ++n) {
            const Position pos = PositionOf(game);
            ++positions;
            ASSERT_EQ(solver::AvailableMoves(pos), game.AvailableMoves()) << "seed " << seed;
            ASSERT_EQ(solver::IsWon(pos), bool(game.IsWon())) << "seed " << seed;
            const std::vector<Move> moves = solver::LegalMoves(pos);
            const auto mine = AsSet(moves);
            ASSERT_EQ(mine.size(), moves.size()) << "a move listed twice, seed " << seed;
            ASSERT_EQ(mine, AcceptedDrops(game)) << "seed " << seed << " move " << n;
            if (moves.empty())
                break;
            const Move m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
            Position next = pos;
            solver::Apply(next, m);
            ASSERT_TRUE(Play(game, m));
            ASSERT_EQ(PositionOf(game), next)
                << "seed " << seed << " after " << solver::FormatMove(pos, m);
        }
    }
    EXPECT_GT(positions, 1000);
}

// Every line the solver calls a win is played on the real game with its
// presses and drops, and wins there, counted once.
TEST_F(SolverTest, EveryWinReplaysToAWonGame) {
    int wins = 0, losses = 0;
    for (unsigned seed = 1; seed <= 250; ++seed) {
        const solver::Result r = solver::Solve(solver::DealOfSeed(seed));
        ASSERT_NE(r.verdict, Verdict::Unknown) << "seed " << seed;
        if (r.verdict == Verdict::Loss) {
            ++losses;
            continue;
        }
        ++wins;
        CGame& game = NewGame(seed);
        const WORD won = game.m_nWon;
        for (size_t i = 0; i < r.moves.size(); ++i) {
            ASSERT_FALSE(game.IsOver()) << "seed " << seed << " move " << i;
            ASSERT_TRUE(Play(game, r.moves[i])) << "seed " << seed << " move " << i;
        }
        EXPECT_TRUE(game.IsWon()) << "seed " << seed;
        EXPECT_EQ(game.PercentComplete(), 100);
        EXPECT_EQ(game.m_nWon, won + 1) << "seed " << seed;
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

// The game's board as it stands, to lay again quickly: each pile's cards and
// their faces, and a key that does not change when piles trade places.
struct Snapshot {
    std::array<std::vector<std::pair<CCard*, BOOL>>, 8> piles;

    explicit Snapshot(const CGame& game) {
        for (int i = 0; i < 8; ++i) {
            const CPile& p = i < 7 ? game.m_tableau[i] : game.m_reserve;
            for (POSITION at = p.GetHeadPosition(); at;) {
                CCard* c = static_cast<CCard*>(p.GetNext(at));
                piles[size_t(i)].push_back({c, c->m_bFaceUp});
            }
        }
    }
    void Restore(CGame& game) const {
        for (int i = 0; i < 8; ++i) {
            CPile& p = i < 7 ? game.m_tableau[i] : game.m_reserve;
            p.RemoveAll();
            for (const auto& [c, up] : piles[size_t(i)]) {
                c->m_bFaceUp = up;
                c->m_bSelected = FALSE;
                p.AddTail(c);
            }
        }
    }
    std::string Key() const {
        std::vector<std::string> each;
        for (const auto& pile : piles) {
            std::string s;
            for (const auto& [c, up] : pile)
                s += {char(c->m_nSuit * 16 + c->m_nRank), up ? '+' : '-'};
            each.push_back(s);
        }
        std::sort(each.begin(), each.begin() + 7);
        std::string key;
        for (const std::string& s : each)
            key += s + "|";
        return key;
    }
};

// Won or not, by trying every press and drop on the real game from every
// position, keeping only the line walked so far to avoid going round.
bool PlainSearchWins(CGame& game, std::set<std::string>& line, long& budget) {
    if (game.IsWon())
        return true;
    if (game.IsOver() || --budget < 0)
        return false;
    const Snapshot here(game);
    const std::string key = here.Key();
    line.insert(key);
    // Every press and every drop the game takes here, tried on this board.
    LayOut(game);
    std::vector<std::tuple<int, int, int>> drops;
    for (int source = 0; source <= 7; ++source) {
        const CPile& pile = source < 7 ? game.m_tableau[source] : game.m_reserve;
        for (int k = 0; k < int(pile.GetCount()); ++k) {
            if (!game.PickUpAt(PointOn(NthCard(pile, k)), nullptr))
                continue;
            for (int t = 0; t < 7; ++t)
                if (game.CanDropAt(OverPile(t)))
                    drops.push_back({source, k, t});
        }
    }
    bool won = false;
    for (size_t d = 0; d < drops.size() && !won; ++d) {
        const auto [source, k, t] = drops[d];
        here.Restore(game); // the search below lays other boards
        LayOut(game);
        const CPile& pile = source < 7 ? game.m_tableau[source] : game.m_reserve;
        game.PickUpAt(PointOn(NthCard(pile, k)), nullptr);
        game.DropAt(OverPile(t), nullptr);
        if (!line.count(Snapshot(game).Key()))
            won = PlainSearchWins(game, line, budget);
    }
    line.erase(key);
    return won;
}

// Small boards near the end of a game: each suit built in place from its King
// down to some card, the cards below it scattered over the piles and the
// reserve, some of them face down.
Position SmallBoard(std::mt19937& rng) {
    auto roll = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    Position pos;
    std::vector<int> piles = {0, 1, 2, 3, 4, 5, 6};
    std::shuffle(piles.begin(), piles.end(), rng);
    std::vector<int> loose;
    for (int suit = 0; suit < 4; ++suit) {
        const int built = roll(11, 13); // cards built in place
        for (int r = 13; r > 13 - built; --r)
            pos.pile[piles[suit]][pos.len[piles[suit]]++] = uint8_t(suit * 13 + r - 1);
        for (int r = 13 - built; r >= 1; --r)
            loose.push_back(suit * 13 + r - 1);
    }
    std::shuffle(loose.begin(), loose.end(), rng);
    for (int card : loose) {
        if (pos.nReserve < 3 && roll(0, 5) == 0)
            pos.reserve[pos.nReserve++] = uint8_t(card);
        else {
            const int i = roll(0, 1) ? roll(0, 2) : roll(0, 6); // face-down cards lie in 0 to 2
            pos.pile[i][pos.len[i]++] = uint8_t(card);
        }
    }
    for (int i = 0; i < 3; ++i)
        pos.down[i] = uint8_t(roll(0, pos.len[i]));
    pos.reserveUp = pos.nReserve > 0 && roll(0, 3) != 0;
    return pos;
}

TEST_F(SolverTest, VerdictsOnSmallBoardsAgreeWithAPlainSearch) {
    std::mt19937 rng(2026);
    constexpr int kBoards = 150;
    int wins = 0, losses = 0, undecided = 0;
    CGame& game = NewGame();
    for (int n = 0; n < kBoards; ++n) {
        const Position pos = SmallBoard(rng);
        const BoardLines board = LinesOf(pos);
        const solver::Result r = solver::Solve(pos);
        ASSERT_NE(r.verdict, Verdict::Unknown);
        std::set<std::string> line;
        long budget = 1500;
        LayBoard(game, board);
        const bool won = PlainSearchWins(game, line, budget);
        if (!won && budget < 0) {
            ++undecided; // too big for the plain search
            continue;
        }
        ASSERT_EQ(r.verdict == Verdict::Win, won) << ::testing::PrintToString(board);
        (won ? wins : losses)++;
        if (won) {
            LayBoard(game, board);
            for (const Move& m : r.moves)
                ASSERT_TRUE(Play(game, m)) << ::testing::PrintToString(board);
            EXPECT_TRUE(game.IsWon()) << ::testing::PrintToString(board);
        }
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
    EXPECT_LT(undecided, kBoards / 20) << "most boards must be small enough to recheck";
}

TEST(SolverBoardTest, BoardTextReadsBackAsWritten) {
    for (unsigned seed : {1u, 42u}) {
        const Position deal = solver::DealOfSeed(seed);
        Position read;
        std::string error;
        ASSERT_TRUE(solver::ParseBoard(solver::FormatBoard(deal), &read, &error)) << error;
        EXPECT_EQ(read, deal);
    }
    Position pos;
    std::string error;
    ASSERT_TRUE(solver::ParseBoard("[5S] KH QH|||||||10D 2C", &pos, &error)) << error;
    EXPECT_EQ(pos.len[0], 3);
    EXPECT_EQ(pos.down[0], 1);
    EXPECT_EQ(pos.nReserve, 2);
    EXPECT_TRUE(pos.reserveUp);
}

TEST(SolverBoardTest, BadBoardTextIsRefusedWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"KH|||||", "8 lines"},
        {"KH||||||||QS", "8 lines"},
        {"KH 1H|||||||", "not a card in pile 0: 1H"},
        {"|||||||ZZ", "not a card in the reserve"},
        {"KH|KH||||||", "card named twice: KH"},
        {"KH [QH]|||||||", "face-down card on a face-up one"},
        {"|||||||AS 2S 3S 4S", "at most 3"},
        {"|||||||AS [2S]", "as a whole"},
    };
    for (const auto& c : cases) {
        Position pos;
        std::string error;
        EXPECT_FALSE(solver::ParseBoard(c.text, &pos, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// A board laid out with a face-down last card on pile 1: the next drop turns
// it, and a King dropped back on its own pile is such a drop.
TEST_F(SolverTest, ABoardOutOfStepCatchesUpAtADropBack) {
    Position pos;
    std::string error;
    ASSERT_TRUE(solver::ParseBoard("KC|[QC]|9H 8D|7D||||", &pos, &error)) << error;
    const std::vector<Move> moves = solver::LegalMoves(pos);
    // The King may also go to any empty pile; the Seven goes on the Eight.
    const std::set<std::tuple<int, int, int>> expected = {
        {0, 0, 0}, {0, 0, 4}, {0, 0, 5}, {0, 0, 6}, {3, 0, 2}};
    EXPECT_EQ(AsSet(moves), expected);
    Position next = pos;
    solver::Apply(next, Move{0, 0, 0});
    EXPECT_EQ(next.down[1], 0);
    CGame& game = NewBoard(LinesOf(pos));
    ASSERT_TRUE(Play(game, Move{0, 0, 0}));
    EXPECT_EQ(PositionOf(game), next);
}

} // namespace
