// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Board notation for tests: parsing card names, laying boards, describing piles.
#include "board_notation.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// A rank is its index here plus one, so "A" is 1 and "K" is 13. ImageOf and NameOf both rely on
// this order.
constexpr std::string_view kRanks[] = {"A", "2", "3",  "4", "5", "6", "7",
                                       "8", "9", "10", "J", "Q", "K"};
// Suit letters in image-block order: images 1-13, 14-26, 27-39, 40-52.
constexpr std::string_view kSuits = "HSDC";

// The game tests read the status line from the game itself, not from a pane.
class CIgnoredStatusLine : public CStatusLine {
public:
    void SetText(const char*) override {}
};

} // namespace

WORD ImageOf(std::string_view name) {
    if (name.size() < 2)
        return 0;
    // The suit is the last character and everything before it is the rank, which lets the
    // two-digit "10S" split into "10" and "S".
    const size_t suit = kSuits.find(name.back());
    if (suit == std::string_view::npos)
        return 0;
    name.remove_suffix(1);
    // For "10S" the suit index is 1 and r stops at 9, giving 1 * 13 + 9 + 1 = 23, inside the
    // second block of images.
    for (WORD r = 0; r < 13; ++r)
        if (kRanks[r] == name)
            return WORD(suit * 13 + r + 1);
    return 0;
}

CCard* CardOf(CDeck& deck, std::string_view name) {
    const WORD image = ImageOf(name);
    if (image == 0) {
        ADD_FAILURE() << "not a card name: " << name;
        return nullptr;
    }
    // Slot 0 holds image 1, so the 0 that ImageOf returns for a bad name must be caught above or
    // the index would be negative.
    return deck.m_pCards[image - 1];
}

std::string NameOf(const CCard* card) {
    // Card backs have ranks such as 54 and print as "#54"; without this check they would index
    // past the end of kRanks.
    if (card->m_nRank < 1 || card->m_nRank > 13)
        return "#" + std::to_string(card->m_nRank);
    // Suit codes 2, 1, 0, 3 belong to the blocks H, S, D, C.
    const char suits[] = {'D', 'S', 'H', 'C'};
    std::string s = std::string(kRanks[card->m_nRank - 1]) + suits[card->m_nSuit & 3];
    return card->m_bFaceUp ? s : "[" + s + "]";
}

std::string Describe(const CPile& pile) {
    std::string s;
    // GetNext returns the current element and moves pos on, so the loop header has no step. An
    // empty pile gives an empty string.
    for (POSITION pos = pile.GetHeadPosition(); pos;) {
        if (!s.empty())
            s += ' ';
        s += NameOf(static_cast<const CCard*>(pile.GetNext(pos)));
    }
    return s;
}

void FillPile(CDeck& deck, CPile& pile, std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string token;
    while (in >> token) {
        // The size test sends a bare "[]" to CardOf as it stands, where it is reported as a bad
        // name.
        const bool bDown = token.size() > 2 && token.front() == '[' && token.back() == ']';
        CCard* c = CardOf(deck, bDown ? std::string_view(token).substr(1, token.size() - 2)
                                      : std::string_view(token));
        // CardOf has already recorded the failure, so the remaining names are still laid.
        if (!c)
            continue;
        c->m_bFaceUp = bDown ? FALSE : TRUE;
        c->m_bSelected = FALSE;
        pile.AddTail(c);
    }
}

void PrintTo(const BoardLines& board, std::ostream* os) {
    for (size_t i = 0; i < board.tableau.size(); ++i)
        *os << "\n  pile " << i << ": " << board.tableau[i];
    *os << "\n  reserve: " << board.reserve;
}

void LayBoard(CGame& game, const BoardLines& board) {
    for (CTableauPile& p : game.m_tableau)
        p.RemoveAll();
    game.m_reserve.RemoveAll();
    // This must come before the piles are filled, because FillPile turns its cards face up and
    // would otherwise be undone.
    for (CCard* c : game.m_pDeck->m_pCards) {
        c->m_bFaceUp = FALSE;
        c->m_bSelected = FALSE;
    }
    for (int i = 0; i < 7; ++i)
        FillPile(*game.m_pDeck, game.m_tableau[i], board.tableau[size_t(i)]);
    FillPile(*game.m_pDeck, game.m_reserve, board.reserve);
    // One set serves all eight piles, so a card repeated within a pile and one shared by two piles
    // are both caught.
    std::set<const CObject*> seen;
    auto check = [&](const CPile& p) {
        for (POSITION pos = p.GetHeadPosition(); pos;) {
            const CObject* c = p.GetNext(pos);
            if (!seen.insert(c).second)
                ADD_FAILURE() << "card laid twice: " << NameOf(static_cast<const CCard*>(c));
        }
    };
    for (const CTableauPile& p : game.m_tableau)
        check(p);
    check(game.m_reserve);
}

BoardLines DescribeBoard(const CGame& game) {
    BoardLines b;
    for (size_t i = 0; i < 7; ++i)
        b.tableau[i] = Describe(game.m_tableau[i]);
    b.reserve = Describe(game.m_reserve);
    return b;
}

void LayOut(CGame& game) {
    // An empty clip meets no card, so the drawing pass only records positions.
    CSurface surface(1, 1);
    CDC dc(&surface);
    CIgnoredStatusLine status;
    const RECT nothing{};
    game.DrawBoard(&dc, &status, &nothing);
}

CPoint PointOn(const CCard* card) {
    // Ten pixels in and five down is clear of the corner pixels, and still on the strip left
    // visible when another card overlaps this one.
    return CPoint(card->m_x + 10, card->m_y + 5);
}

CPoint OverPile(int i) {
    return CPoint(TableauLeft(i) + 30, 300);
}
