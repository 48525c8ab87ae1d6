// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Piles: the rule queries, both pick-ups, clearing, cascade drawing and removal by identity.
#include "game_fixture.h"

namespace {

constexpr int H = 2, S = 1; // suit codes of hearts and spades

// The tests need no game: piles are filled from the fixture's deck and queried directly. Both pile
// classes are kept because their pick-ups differ, a run from a tableau pile against a single card
// from a plain one.
class PileTest : public GameTest {
protected:
    // The pile is emptied first because the tests fill the same one again and again. It is
    // returned so that a query can follow in the same expression.
    CPile& Fill(CPile& pile, const std::string& line) {
        pile.RemoveAll();
        FillPile(m_deck, pile, line);
        return pile;
    }
    // Lays the pile out at (x, y) without drawing.
    void LayAt(CPile& pile, int x, int y) {
        // Draw is what stores each card's position, and it does so even when the clip rectangle is
        // empty. A surface of one pixel is therefore enough.
        CSurface s(1, 1);
        CDC dc(&s);
        const RECT nothing{};
        pile.Draw(&dc, x, y, FALSE, &nothing);
    }
    std::string Selected(const CPile& pile) {
        // The marked cards are gathered into a second pile and the tested one is left as it was,
        // so this can be called between steps.
        CPile sel;
        pile.CollectSelected(&sel);
        return Describe(sel);
    }
    // The card of each invalidated rectangle, in order ("?" for none); all
    // calls must carry the erase flag e.
    std::string Invalidated(const CPile& pile, const CRecordingView& view, BOOL e) {
        std::string s;
        for (const auto& call : view.m_calls) {
            EXPECT_EQ(call.bErase, e);
            std::string name = "?";
            for (POSITION pos = pile.GetHeadPosition(); pos;) {
                const CCard* c = static_cast<const CCard*>(pile.GetNext(pos));
                // Cards in a cascade are 20 rows apart, so corner and size together name one card.
                // The pile must still be laid out as it was when the calls were recorded.
                if (call.rc.left == c->m_x && call.rc.top == c->m_y &&
                    call.rc.right == c->m_x + 71 && call.rc.bottom == c->m_y + 96)
                    name = NameOf(c);
            }
            s += (s.empty() ? "" : " ") + name;
        }
        return s;
    }
    CPile m_pile;
    CTableauPile m_tableau;
};

} // namespace

// Empty piles have to answer every query without a card to look at: null for the first and last
// card, FALSE for the rest.
TEST_F(PileTest, SimpleQueries) {
    CPile other;
    EXPECT_EQ(Fill(m_pile, "").FirstCard(), nullptr);
    EXPECT_EQ(m_pile.LastCard(), nullptr);
    EXPECT_FALSE(m_pile.EndsWithAce() || m_pile.IsFirstCardFaceUp() || m_pile.TurnLastCardUp());
    EXPECT_FALSE(m_pile.ContainsFirstOf(&Fill(other, "")));
    EXPECT_EQ(Fill(m_pile, "[5S] 6H [AH]").LastCard(), Card("AH"));
    EXPECT_TRUE(m_pile.EndsWithAce()); // face state not examined
    EXPECT_FALSE(m_pile.IsFirstCardFaceUp());
    // The result tells whether a card was turned, so the second call below, with the Ace already
    // face up, gives FALSE.
    EXPECT_TRUE(m_pile.TurnLastCardUp());
    EXPECT_EQ(Describe(m_pile), "[5S] 6H AH");
    EXPECT_FALSE(m_pile.TurnLastCardUp());
    // Contains compares suit and rank, not identity.
    CCard lookalike(ImageOf("5S"), &m_deck);
    EXPECT_TRUE(m_pile.Contains(&lookalike));
    // Only the first card of the other pile is looked for. The Six is in this pile, so the missing
    // Seven does not matter; with the Seven first the answer is FALSE.
    EXPECT_TRUE(m_pile.ContainsFirstOf(&Fill(other, "6H 7C")));
    EXPECT_FALSE(m_pile.ContainsFirstOf(&Fill(other, "7C 6H")));
}

// The expected values add up from three parts: 1 for a face-up King at the head, 1 for each pair
// of neighbours in suit and one lower, except the last pair, and 1 for an Ace at the end,
// whichever way it faces. A full suit gives 1 + 11 + 1 = 13. In KH JH 10H 9H the King and Jack-Ten
// give 2, as King-Jack is no pair and Ten-Nine is last.
TEST_F(PileTest, InSequenceCount) {
    struct Case {
        const char* line;
        WORD want;
    };
    const Case cases[] = {
        {"", 0},           {"KH QH JH", 2}, // the last pair is never examined
        {kHearts, 13},     {"AH", 1},           {"[AH]", 1},  {"5H AS", 1},
        {"3H 2H AH", 2},   {"9H 8H 7H AS", 3},  {"KH QS", 1}, {"QH JH", 0},
        {"KH [QH] JH", 2}, // only the upper card of a pair must be face up
        {"[KH] QH JH", 0}, {"KH JH 10H 9H", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(m_pile, c.line).InSequenceCount(), c.want) << c.line;
}

// A complete suit is exactly thirteen cards from King to Ace in one suit, whichever way they face.
// One card more, one fewer at either end or a King of another suit is enough to fail.
TEST_F(PileTest, IsCompleteSuit) {
    struct Case {
        std::string line;
        BOOL want;
    };
    const Case cases[] = {
        {kHearts, TRUE},
        {"[KH] [QH] [JH] [10H] [9H] [8H] [7H] [6H] [5H] [4H] [3H] [2H] [AH]", TRUE},
        {std::string(kHearts) + " 5S", FALSE},
        {"KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H", FALSE},
        {"QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH", FALSE},
        {"KS QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H AH", FALSE},
        {"AH", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(m_pile, c.line).IsCompleteSuit(), c.want) << c.line;
}

// An empty pile takes Kings only, from either source. An Ace takes any card from the reserve but
// none from the tableau. Otherwise the head must be of the last card's suit and one lower, and the
// last card's face is not examined. A head that already lies in the pile is always taken back,
// which is how a run can return to a place where no other rule would allow it.
TEST_F(PileTest, Accepts) {
    struct Case {
        const char* label;
        const char* line;
        const char* head; // null: no head card
        BOOL bFromReserve, want;
    };
    const Case cases[] = {
        {"empty takes a King", "", "KH", FALSE, TRUE},
        {"empty takes a reserve King", "", "KH", TRUE, TRUE},
        {"empty refuses a Queen", "", "QH", FALSE, FALSE},
        {"empty refuses a reserve Queen", "", "QH", TRUE, FALSE},
        {"same suit one lower", "9H", "8H", FALSE, TRUE},
        {"onto a face-down card", "[9H]", "8H", FALSE, TRUE},
        {"other suit", "9H", "8S", FALSE, FALSE},
        {"two lower", "9H", "7H", FALSE, FALSE},
        {"one higher", "9H", "10H", FALSE, FALSE},
        {"reserve card on an Ace", "5S AH", "7D", TRUE, TRUE},
        {"reserve King on an Ace", "5S AH", "KD", TRUE, TRUE},
        {"tableau card on an Ace", "5S AH", "7D", FALSE, FALSE},
        {"tableau Two on its Ace", "5S AH", "2H", FALSE, FALSE},
        {"back onto its own pile", "KH QS JD", "QS", FALSE, TRUE},
        {"whole pile back", "KH QS JD", "KH", FALSE, TRUE},
        {"no head, empty pile", "", nullptr, FALSE, FALSE},
        {"no head", "9H", nullptr, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fill(m_pile, c.line);
        // A null head stands for nothing picked up and is refused, even when the source is given
        // as the reserve.
        EXPECT_EQ(m_pile.Accepts(c.head ? Card(c.head) : nullptr, c.bFromReserve), c.want);
    }
}

// In KH 5S KS the search for any King skips the first card and finds only the Spade, while the
// search for Hearts looks at the first card and finds it. Both give 1, from different cards.
// Face-down cards are never counted, so [KH] adds nothing in either search.
TEST_F(PileTest, CountMatchingSkipsTheFirstCardOnlyForAnySuit) {
    struct Case {
        const char* line;
        WORD rank;
        int suit;
        WORD want;
    };
    const Case cases[] = {
        {"KH 5S KS", 13, ANY_SUIT, 1},
        {"KH 5S KS", 13, H, 1},
        {"KH", 13, ANY_SUIT, 0},
        {"KH", 13, H, 1},
        {"[KS] KH", 13, ANY_SUIT, 1},
        {"5S [KH] KS", 13, ANY_SUIT, 1},
        {"5S [KH] KS", 13, H, 0},
        {"7S 6H", 6, H, 1},
        {"7S 6H", 6, S, 0},
        {"", 13, ANY_SUIT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(m_pile, c.line).CountMatching(c.rank, c.suit), c.want)
            << c.line << " rank " << c.rank << " suit " << c.suit;
}

// Where cards overlap, the one lying on top is hit: y 50 falls on the cards at 25 and 45, and the
// Eight at 45 is taken. The edge lines belong to the card, so the last one, at y 65, is hit at 65
// + 96 = 161 and missed at 162. A plain pile marks just the pressed card, yet invalidates the
// cards lying over it as well.
TEST_F(PileTest, PickUpSelectsTheCardUnderThePoint) {
    struct Case {
        const char* label;
        bool bTableau;
        const char* line;
        CPoint pt;
        BOOL bWant;
        const char* selected;
        const char* invalidated;
    };
    // Laid out at (5, 5): card k covers y 5 + 20 k to 100 + 20 k.
    const Case cases[] = {
        {"run from the middle", true, "[3S] 9H 8H 7H", {20, 50}, TRUE, "8H 7H", "8H 7H"},
        {"bottom edge line of the last", true, "[3S] 9H 8H 7H", {76, 161}, TRUE, "7H", "7H"},
        {"right edge line", true, "[3S] 9H 8H 7H", {76, 30}, TRUE, "9H 8H 7H", "9H 8H 7H"},
        {"face-down strip", true, "[3S] 9H 8H 7H", {20, 10}, FALSE, "", ""},
        {"below the pile", true, "[3S] 9H 8H 7H", {20, 162}, FALSE, "", ""},
        {"beside the pile", true, "[3S] 9H 8H 7H", {77, 50}, FALSE, "", ""},
        {"empty pile", true, "", {20, 10}, FALSE, "", ""},
        {"reserve middle card", false, "2S 3S 4S", {20, 30}, TRUE, "3S", "3S 4S"},
        {"reserve last card", false, "2S 3S 4S", {20, 100}, TRUE, "4S", "4S"},
        {"face-down reserve", false, "[2S] [3S] [4S]", {20, 30}, FALSE, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CPile& pile = c.bTableau ? m_tableau : m_pile;
        Fill(pile, c.line);
        LayAt(pile, 5, 5);
        CRecordingView view;
        // The start values are neither a valid result nor 0, so the check below shows that a
        // failed press sets both offsets to 0.
        int gx = 99, gy = 99;
        EXPECT_EQ(pile.PickUp(c.pt, &view, &gx, &gy), c.bWant);
        EXPECT_EQ(Selected(pile), c.selected);
        EXPECT_EQ(Invalidated(pile, view, TRUE), c.invalidated);
        // The grab offset is the point measured from the picked card.
        CPile sel;
        pile.CollectSelected(&sel);
        const CCard* head = sel.FirstCard();
        // For the run from the middle the Eight lies at (5, 45), so a press at (20, 50) gives the
        // offset (15, 5).
        EXPECT_EQ(CPoint(gx, gy), head ? CPoint(c.pt.x - head->m_x, c.pt.y - head->m_y) : CPoint());
        // CardAt has to agree with PickUp, which means that it finds no card on a face-down strip
        // either.
        const POSITION at = pile.CardAt(c.pt);
        EXPECT_EQ(at ? pile.CardAtPos(at) : nullptr, head);
    }
}

TEST_F(PileTest, ClearSelectionUnselectsAndInvalidates) {
    Fill(m_tableau, "[3S] 9H 8H 7H");
    LayAt(m_tableau, 5, 5);
    CRecordingView view;
    int gx, gy;
    // No view is passed here, so the recording below holds only what ClearSelection invalidates.
    ASSERT_TRUE(m_tableau.PickUp(CPoint(20, 50), nullptr, &gx, &gy));
    EXPECT_TRUE(m_tableau.ClearSelection(&view));
    EXPECT_EQ(Selected(m_tableau), "");
    EXPECT_EQ(Invalidated(m_tableau, view, TRUE), "8H 7H");
    view.m_calls.clear();
    // With nothing marked the call reports FALSE and leaves the window alone.
    EXPECT_FALSE(m_tableau.ClearSelection(&view));
    EXPECT_TRUE(view.m_calls.empty());
}

// Once one card is drawn, the cards after it must be drawn too, because they lie over it. A clip
// at rows 5 to 10 touches only the first card, yet all three are drawn. With that card held and
// skipped nothing sets this off and the count is 0; with the middle card held, the first and last
// make 2.
TEST_F(PileTest, DrawCascadesAndSkipsPickedUpCards) {
    struct Case {
        const char* label;
        RECT clip;
        int nSelected; // index of a picked-up card, or -1
        BOOL bDrawSelected;
        int nWantDrawn;
    };
    // Cards at y 5, 25 and 45; each covers 96 rows.
    const Case cases[] = {
        {"clip on the first card's strip", {0, 5, 200, 10}, -1, FALSE, 3},
        {"clip under the first card", {0, 102, 200, 110}, -1, FALSE, 2},
        {"clip on the last card's foot", {0, 130, 200, 140}, -1, FALSE, 1},
        {"clip below the pile", {0, 141, 200, 150}, -1, FALSE, 0},
        {"first card picked up, skipped", {0, 5, 200, 10}, 0, FALSE, 0},
        {"first card picked up, drawn", {0, 5, 200, 10}, 0, TRUE, 3},
        {"middle card picked up", {0, 5, 200, 10}, 1, FALSE, 2},
    };
    Fill(m_pile, "9H 8H 7H");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (POSITION pos = m_pile.GetHeadPosition(); pos;) {
            CCard* card = m_pile.CardAtPos(pos);
            m_pile.GetNext(pos);
            card->m_bSelected = FALSE;
            // No layout gives this position, so a card that Draw leaves out can be told from one
            // that it places.
            card->m_x = card->m_y = -999;
        }
        CCard* picked = nullptr;
        if (c.nSelected >= 0) {
            POSITION pos = m_pile.GetHeadPosition();
            for (int i = 0; i < c.nSelected; ++i)
                m_pile.GetNext(pos);
            picked = m_pile.CardAtPos(pos);
            picked->m_bSelected = TRUE;
        }
        CSurface s(200, 200);
        CDC dc(&s);
        // The foot of the pile comes from the number of cards alone, 5 + 3 * 20 + 96 = 161,
        // whatever the clip rectangle or a held card leaves out.
        EXPECT_EQ(m_pile.Draw(&dc, 5, 5, c.bDrawSelected, &c.clip), 5 + 60 + 96);
        // A card is drawn whole or not at all, 71 * 96 = 6816 pixels each, so the total gives the
        // number of cards. The surface is large enough for the whole cascade and is new for each
        // case, so the counter starts from 0.
        EXPECT_EQ(s.m_nPixelsWritten, uint64_t(c.nWantDrawn) * 71 * 96);
        int k = 0;
        for (POSITION pos = m_pile.GetHeadPosition(); pos; ++k) {
            const CCard* card = m_pile.CardAtPos(pos);
            m_pile.GetNext(pos);
            // A skipped card keeps its old position; its slot still counts.
            const bool bSkipped = card == picked && !c.bDrawSelected;
            // Cards outside the clip rectangle are placed as well, since a later press relies on
            // their positions.
            EXPECT_EQ(CPoint(card->m_x, card->m_y),
                      bSkipped ? CPoint(-999, -999) : CPoint(5, 5 + 20 * k));
        }
    }
    CSurface s(1, 1);
    CDC dc(&s);
    // An empty pile still takes up one card's height: 40 + 96 = 136.
    EXPECT_EQ(Fill(m_pile, "").Draw(&dc, 5, 40, FALSE, nullptr), 136);
}

// The rectangles follow the given corner, not the cards: the second is one step down at 420 and
// ends at 420 + 96 = 516, while the Eight itself stays at (5, 25).
TEST_F(PileTest, InvalidateCascadeAtLeavesPositionsAlone) {
    Fill(m_pile, "9H 8H");
    LayAt(m_pile, 5, 5);
    CRecordingView view;
    m_pile.InvalidateCascadeAt(&view, FALSE, 300, 400);
    ASSERT_EQ(view.m_calls.size(), 2u);
    EXPECT_EQ(view.m_calls[1].rc.left, 300);
    EXPECT_EQ(view.m_calls[1].rc.top, 420);
    EXPECT_EQ(view.m_calls[1].rc.bottom, 516);
    EXPECT_FALSE(view.m_calls[0].bErase);
    EXPECT_EQ(CPoint(Card("8H")->m_x, Card("8H")->m_y), CPoint(5, 25));
}

// The Jack is the same object in both piles and goes. The second Queen has equal suit and rank but
// is another object, so the pile keeps its own. The Five, which the pile does not hold, is passed
// over, and the list of cards to remove keeps all three.
TEST_F(PileTest, RemoveCardsGoesByIdentity) {
    Fill(m_pile, "KH QH JH 10H");
    CCard lookalike(ImageOf("QH"), &m_deck);
    CPile other;
    Fill(other, "JH 5S");
    other.AddTail(&lookalike);
    m_pile.RemoveCards(&other);
    EXPECT_EQ(Describe(m_pile), "KH QH 10H");
    EXPECT_EQ(other.GetCount(), 3);
}
