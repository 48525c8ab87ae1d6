// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The solver: the rules on a compact board, the deal of a seed, and a
// depth-first search with a table of the positions already seen.
#include "solver.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sstream>

namespace solver {

namespace {

constexpr std::string_view kRanks[] = {"A", "2", "3",  "4", "5", "6", "7",
                                       "8", "9", "10", "J", "Q", "K"};
constexpr std::string_view kSuits = "HSDC";
constexpr int kKing = 13;
constexpr int kNowhere = -1;

struct Where {
    int8_t pile = kNowhere; // 0 to 6, kReserve, or kNowhere
    uint8_t index = 0;
};
using Places = std::array<Where, 52>;

Places Locate(const Position& pos) {
    Places at{};
    for (int i = 0; i < kPiles; ++i)
        for (int k = 0; k < pos.len[i]; ++k)
            at[pos.pile[i][k]] = {int8_t(i), uint8_t(k)};
    for (int k = 0; k < pos.nReserve; ++k)
        at[pos.reserve[k]] = {int8_t(kReserve), uint8_t(k)};
    return at;
}

bool EndsWithAce(const Position& pos, int i) {
    return pos.len[i] > 0 && RankOf(pos.pile[i][pos.len[i] - 1]) == 1;
}

bool AnyPileEndsWithAce(const Position& pos) {
    for (int i = 0; i < kPiles; ++i)
        if (EndsWithAce(pos, i))
            return true;
    return false;
}

// Whether turning and the reserve rule have nothing left to do.
bool InStep(const Position& pos) {
    for (int i = 0; i < 3; ++i)
        if (pos.len[i] > 0 && pos.down[i] == pos.len[i])
            return false;
    return pos.nReserve == 0 || pos.reserveUp == AnyPileEndsWithAce(pos);
}

// On a board out of step, a face-up last card dropped back on its own pile
// lets the game turn a card or the reserve.
void AddStepMove(const Position& pos, std::vector<Move>* pOut) {
    if (InStep(pos))
        return;
    for (int i = 0; i < kPiles; ++i)
        if (pos.len[i] > pos.down[i]) {
            pOut->push_back({uint8_t(i), uint8_t(pos.len[i] - 1), uint8_t(i)});
            return;
        }
}

struct Generated {
    Move move;
    bool counted; // whether the status line's count includes it
};

// Every drop on another pile the game accepts, each once per target; the
// return value is the status line's count. Per target pile: on an empty pile
// every face-up King, counted unless it heads its pile; on an Ace every
// reserve card while the reserve is face up, the whole reserve counted in
// any case; on any other card its one successor of the suit, if face up.
int Generate(const Position& pos, std::vector<Generated>* out) {
    const Places at = Locate(pos);
    auto faceUp = [&](const Where& w) {
        return w.pile == kReserve ? pos.reserveUp : pos.down[w.pile] <= w.index;
    };
    int count = 0;
    auto emit = [&](const Where& w, int to, bool counted) {
        if (counted)
            ++count;
        if (out)
            out->push_back({{uint8_t(w.pile), w.index, uint8_t(to)}, counted});
    };
    for (int j = 0; j < kPiles; ++j) {
        if (pos.len[j] == 0) {
            for (int suit = 0; suit < 4; ++suit) {
                const Where w = at[suit * 13 + kKing - 1];
                if (w.pile != kNowhere && faceUp(w))
                    emit(w, j, w.index > 0);
            }
            continue;
        }
        const int last = pos.pile[j][pos.len[j] - 1];
        if (RankOf(last) == 1) {
            if (pos.reserveUp)
                for (int k = 0; k < pos.nReserve; ++k)
                    emit({int8_t(kReserve), uint8_t(k)}, j, true);
            else
                count += pos.nReserve;
            continue;
        }
        const Where w = at[last - 1];
        if (w.pile != kNowhere && w.pile != j && faceUp(w))
            emit(w, j, true);
    }
    return count;
}

// Whether the position can no longer be won. A card that does not lie on
// its successor of the suit must one day move as the head of a run (nothing
// else parts it from the card beneath), and so must a face-down card or the
// lowest face-up card of a pile, which leave only that way, unless its pile
// is built in place from a King. A head move needs the card's successor at
// the end of a pile, so whatever lies on that successor must have made its
// head move first; a face-down card waits in the same way for the card on
// it. If these orders run in a circle, no line can win.
bool Hopeless(const Position& pos) {
    const Places at = Locate(pos);
    std::array<uint64_t, 52> first{}; // bit c: card c must make its head move first
    uint64_t needed = 0;
    for (int i = 0; i < kPiles; ++i) {
        const int edge = std::min<int>(pos.down[i], pos.len[i] - 1);
        bool inPlace = pos.len[i] > 0 && RankOf(pos.pile[i][0]) == kKing;
        for (int k = 0; k < pos.len[i]; ++k) {
            const int card = pos.pile[i][k];
            inPlace = inPlace && k < 13 && card == pos.pile[i][0] - k;
            const bool onSuccessor =
                k > 0 && RankOf(card) != kKing && pos.pile[i][k - 1] == card + 1;
            if (k <= edge ? !inPlace : !onSuccessor)
                needed |= uint64_t(1) << card;
        }
    }
    for (uint64_t rest = needed; rest; rest &= rest - 1) {
        const int card = std::countr_zero(rest);
        const Where w = at[card];
        if (w.index < pos.down[w.pile] && w.index + 1 < pos.len[w.pile])
            first[card] |= uint64_t(1) << pos.pile[w.pile][w.index + 1];
        if (RankOf(card) == kKing)
            continue;
        const Where s = at[card + 1];
        if (s.pile == kNowhere || s.pile == kReserve || s.index + 1 >= pos.len[s.pile])
            continue;
        const int onIt = pos.pile[s.pile][s.index + 1];
        if (onIt == card)
            return true; // on its successor, yet it must leave it
        first[card] |= uint64_t(1) << onIt;
    }
    // Peel off the cards whose forerunners have all gone; what cannot go
    // lies on a circle.
    for (bool progress = true; needed && progress;) {
        progress = false;
        for (uint64_t rest = needed; rest; rest &= rest - 1) {
            const int card = std::countr_zero(rest);
            if (!(first[card] & needed)) {
                needed &= ~(uint64_t(1) << card);
                progress = true;
            }
        }
    }
    return needed != 0;
}

// The search's view of a position: a 64-bit key that does not change when
// tableau piles trade places. The rules tell piles apart only by where the
// face-down cards lie, and those never move.
struct Keys {
    uint64_t card[52][kMaxPile];
    uint64_t down[kMaxPile + 1];
    uint64_t reserve[52][3];
    uint64_t reserveUp;
};

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

const Keys& TheKeys() {
    static const Keys keys = [] {
        Keys k;
        uint64_t state = 0x6F7276616E65ull;
        for (auto& row : k.card)
            for (uint64_t& v : row)
                v = SplitMix(state);
        for (uint64_t& v : k.down)
            v = SplitMix(state);
        for (auto& row : k.reserve)
            for (uint64_t& v : row)
                v = SplitMix(state);
        k.reserveUp = SplitMix(state);
        return k;
    }();
    return keys;
}

uint64_t KeyOf(const Position& pos) {
    const Keys& keys = TheKeys();
    uint64_t key = pos.reserveUp ? keys.reserveUp : 0;
    for (int i = 0; i < kPiles; ++i) {
        uint64_t h = keys.down[pos.down[i]];
        for (int k = 0; k < pos.len[i]; ++k)
            h += keys.card[pos.pile[i][k]][k];
        key += SplitMix(h); // mixed per pile, then summed: order-free
    }
    for (int k = 0; k < pos.nReserve; ++k)
        key += keys.reserve[pos.reserve[k]][k];
    return key;
}

// The positions seen: an open-addressing set of keys that doubles when full.
class SeenSet {
public:
    SeenSet() : m_slots(1u << 12, 0) {}
    // False when the key was there already.
    bool Insert(uint64_t key) {
        if (key == 0)
            key = 1;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        if (!Place(m_slots, key))
            return false;
        ++m_count;
        return true;
    }

private:
    static bool Place(std::vector<uint64_t>& slots, uint64_t key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == key)
                return false;
            if (slots[i] == 0) {
                slots[i] = key;
                return true;
            }
        }
    }
    void Grow() {
        std::vector<uint64_t> bigger(m_slots.size() * 2, 0);
        for (uint64_t key : m_slots)
            if (key)
                Place(bigger, key);
        m_slots.swap(bigger);
    }
    std::vector<uint64_t> m_slots;
    size_t m_count = 0;
};

// Higher first: uncover a face-down card, clear the reserve, free a pile,
// build; laying a reserve card on an Ace hides the Ace and comes last.
int Promise(const Position& pos, const Move& m) {
    if (m.from == kReserve) {
        if (pos.len[m.to] == 0)
            return 400;
        return EndsWithAce(pos, m.to) ? 50 : 500;
    }
    const int down = pos.down[m.from];
    if (m.index == down && down > 0)
        return 1000 - down;
    if (m.index == 0)
        return pos.len[m.to] == 0 ? 0 : 300;
    return pos.len[m.to] == 0 ? 200 : 100;
}

// The moves the search tries, best first. A King that heads its pile only
// trades places with an empty pile, and every empty pile is as good as the
// first one, so those are left out. None once the game is over.
void SearchMoves(const Position& pos, std::vector<Generated>& scratch, std::vector<Move>& out) {
    scratch.clear();
    if (Generate(pos, &scratch) == 0)
        return;
    int firstEmpty = kNowhere;
    for (int j = 0; j < kPiles && firstEmpty == kNowhere; ++j)
        if (pos.len[j] == 0)
            firstEmpty = j;
    const size_t begin = out.size();
    for (const Generated& g : scratch) {
        const bool headsItsPile = g.move.from != kReserve && g.move.index == 0;
        if (pos.len[g.move.to] == 0 && (g.move.to != firstEmpty || headsItsPile))
            continue;
        out.push_back(g.move);
    }
    AddStepMove(pos, &out);
    std::stable_sort(
        out.begin() + std::ptrdiff_t(begin), out.end(),
        [&](const Move& a, const Move& b) { return Promise(pos, a) > Promise(pos, b); });
}

} // namespace

bool operator==(const Position& a, const Position& b) {
    if (a.len != b.len || a.down != b.down || a.nReserve != b.nReserve ||
        a.reserveUp != b.reserveUp ||
        !std::equal(a.reserve.begin(), a.reserve.begin() + a.nReserve, b.reserve.begin()))
        return false;
    for (int i = 0; i < kPiles; ++i)
        if (!std::equal(a.pile[i].begin(), a.pile[i].begin() + a.len[i], b.pile[i].begin()))
            return false;
    return true;
}

std::string CardName(int card) {
    return std::string(kRanks[RankOf(card) - 1]) + kSuits[size_t(SuitOf(card))];
}

Position DealOfSeed(unsigned seed) {
    // The C library's generator in a state of our own, started as srand
    // starts the shared one (its default state is this size), so it draws
    // what std::rand would and deals can be made on several threads at once.
    std::array<int32_t, 32> state{};
    random_data generator{};
    initstate_r(seed, reinterpret_cast<char*>(state.data()), sizeof state, &generator);
    std::array<bool, 52> dealt{};
    int undealt = 52;
    auto draw = [&] {
        int32_t next = 0;
        random_r(&generator, &next);
        const int r = int(uint16_t(next % undealt));
        for (int c = 0, n = 0; c < 52; ++c)
            if (!dealt[c] && n++ == r) {
                dealt[c] = true;
                --undealt;
                return uint8_t(c);
            }
        return uint8_t(0);
    };
    Position pos;
    for (int row = 0; row < 7; ++row)
        for (int i = 0; i < kPiles; ++i)
            pos.pile[i][pos.len[i]++] = draw();
    for (int i = 0; i < 3; ++i)
        pos.down[i] = 4;
    for (int k = 0; k < 3; ++k)
        pos.reserve[pos.nReserve++] = draw();
    pos.reserveUp = AnyPileEndsWithAce(pos);
    return pos;
}

bool IsWon(const Position& pos) {
    int complete = 0;
    for (int i = 0; i < kPiles; ++i) {
        if (pos.len[i] != 13)
            continue;
        bool run = true;
        for (int k = 0; k < 13 && run; ++k)
            run = pos.pile[i][k] == pos.pile[i][0] - k && RankOf(pos.pile[i][k]) == kKing - k;
        complete += run;
    }
    return complete == 4;
}

int AvailableMoves(const Position& pos) {
    return Generate(pos, nullptr);
}

std::vector<Move> LegalMoves(const Position& pos) {
    std::vector<Move> moves;
    if (IsWon(pos))
        return moves;
    std::vector<Generated> all;
    if (Generate(pos, &all) == 0)
        return moves;
    for (const Generated& g : all)
        moves.push_back(g.move);
    AddStepMove(pos, &moves);
    return moves;
}

void Apply(Position& pos, const Move& m) {
    if (m.from == kReserve) {
        pos.pile[m.to][pos.len[m.to]++] = pos.reserve[m.index];
        std::copy(pos.reserve.begin() + m.index + 1, pos.reserve.begin() + pos.nReserve,
                  pos.reserve.begin() + m.index);
        --pos.nReserve;
    } else if (m.from != m.to) {
        const int n = pos.len[m.from] - m.index;
        std::copy_n(pos.pile[m.from].begin() + m.index, n, pos.pile[m.to].begin() + pos.len[m.to]);
        pos.len[m.to] = uint8_t(pos.len[m.to] + n);
        pos.len[m.from] = m.index;
    }
    for (int i = 0; i < 3; ++i)
        if (pos.len[i] > 0 && pos.down[i] == pos.len[i])
            --pos.down[i];
    pos.reserveUp = pos.nReserve > 0 && AnyPileEndsWithAce(pos);
}

Result Solve(const Position& root, uint64_t nodeLimit) {
    Result result;
    if (IsWon(root)) {
        result.verdict = Verdict::Win;
        return result;
    }
    struct Frame {
        Position pos;
        size_t begin, next, end;
        Move via;
    };
    SeenSet seen;
    std::vector<Frame> stack;
    std::vector<Move> moves;
    std::vector<Generated> scratch;
    auto expand = [&](const Position& pos, const Move& via) {
        const size_t begin = moves.size();
        SearchMoves(pos, scratch, moves);
        stack.push_back({pos, begin, begin, moves.size(), via});
        ++result.nodes;
    };
    if (Hopeless(root)) {
        result.verdict = Verdict::Loss;
        return result;
    }
    seen.Insert(KeyOf(root));
    expand(root, Move{});
    while (!stack.empty()) {
        if (result.nodes > nodeLimit) {
            result.verdict = Verdict::Unknown;
            return result;
        }
        Frame& top = stack.back();
        if (top.next == top.end) {
            moves.resize(top.begin);
            stack.pop_back();
            continue;
        }
        const Move m = moves[top.next++];
        Position child = top.pos;
        Apply(child, m);
        if (IsWon(child)) {
            for (size_t i = 1; i < stack.size(); ++i)
                result.moves.push_back(stack[i].via);
            result.moves.push_back(m);
            result.verdict = Verdict::Win;
            return result;
        }
        if (seen.Insert(KeyOf(child)) && !Hopeless(child))
            expand(child, m);
    }
    result.verdict = Verdict::Loss;
    return result;
}

bool ParseBoard(std::string_view text, Position* out, std::string* error) {
    std::vector<std::string> lines(1);
    for (char ch : text) {
        if (ch == '\n' || ch == '|')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    if (lines.size() == 9 && lines.back().find_first_not_of(" \t\r") == std::string::npos)
        lines.pop_back();
    if (lines.size() != 8) {
        *error =
            "a board is 8 lines (7 piles, then the reserve), not " + std::to_string(lines.size());
        return false;
    }
    Position pos;
    std::array<bool, 52> used{};
    for (int line = 0; line < 8; ++line) {
        std::istringstream in(lines[size_t(line)]);
        std::string token;
        int faceDown = 0, count = 0;
        bool anyUp = false;
        while (in >> token) {
            const bool bracketed = token.size() > 2 && token.front() == '[' && token.back() == ']';
            const std::string name = bracketed ? token.substr(1, token.size() - 2) : token;
            int card = -1;
            if (name.size() >= 2) {
                const size_t suit = kSuits.find(name.back());
                for (int r = 0; r < 13 && suit != std::string_view::npos; ++r)
                    if (kRanks[r] == std::string_view(name).substr(0, name.size() - 1))
                        card = int(suit) * 13 + r;
            }
            const std::string where =
                line < kPiles ? "pile " + std::to_string(line) : std::string("the reserve");
            if (card < 0) {
                *error = "not a card in " + where + ": " + token;
                return false;
            }
            if (used[size_t(card)]) {
                *error = "card named twice: " + name;
                return false;
            }
            used[size_t(card)] = true;
            if (line < kPiles) {
                if (bracketed && anyUp) {
                    *error = "a face-down card on a face-up one in " + where + ": " + token;
                    return false;
                }
                anyUp = anyUp || !bracketed;
                faceDown += bracketed;
                pos.pile[size_t(line)][size_t(count++)] = uint8_t(card);
            } else {
                if (count == 3) {
                    *error = "the reserve holds at most 3 cards";
                    return false;
                }
                if (count > 0 && bracketed == pos.reserveUp) {
                    *error = "the reserve is face up or face down as a whole";
                    return false;
                }
                pos.reserveUp = !bracketed;
                pos.reserve[size_t(count++)] = uint8_t(card);
            }
        }
        if (line < kPiles) {
            pos.len[size_t(line)] = uint8_t(count);
            pos.down[size_t(line)] = uint8_t(faceDown);
        } else {
            pos.nReserve = uint8_t(count);
        }
    }
    *out = pos;
    return true;
}

std::string FormatBoard(const Position& pos) {
    std::string s;
    auto card = [&](int c, bool up) {
        if (!s.empty() && s.back() != '\n')
            s += ' ';
        s += up ? CardName(c) : "[" + CardName(c) + "]";
    };
    for (int i = 0; i < kPiles; ++i) {
        for (int k = 0; k < pos.len[i]; ++k)
            card(pos.pile[i][k], k >= pos.down[i]);
        s += '\n';
    }
    for (int k = 0; k < pos.nReserve; ++k)
        card(pos.reserve[k], pos.reserveUp);
    s += '\n';
    return s;
}

std::string FormatMove(const Position& before, const Move& m) {
    const int card = m.from == kReserve ? before.reserve[m.index] : before.pile[m.from][m.index];
    std::string s = m.from == kReserve ? "R" : std::to_string(m.from);
    return s + ":" + std::to_string(m.index) + " " + CardName(card) + " -> " + std::to_string(m.to);
}

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::Win:
        return "WIN";
    case Verdict::Loss:
        return "LOSS";
    case Verdict::Unknown:
        break;
    }
    return "UNKNOWN";
}

} // namespace solver
