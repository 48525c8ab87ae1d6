// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cards: rank and suit, drawing with clip and corner pixels, hit tests, invalidation.
#include "game_fixture.h"

#include <algorithm>
#include <functional>

namespace {

// Checks how a card takes its rank and suit, draws, answers hit tests and invalidates itself, by
// comparing surfaces pixel by pixel. Pictures and table get colours computed from their
// coordinates, so a wrong picture, a shifted copy or an overwritten corner shows as a mismatch.
// The fixture serializes such pictures, parses them into a library and gives that to its deck,
// from which cards then take them. Draw also records a card's position, so tests of hits,
// invalidation and play draw first. The last suite repeats the corner check at several device
// scales.
COLORREF PictureAt(WORD id, int x, int y) {
    return RGB(id, x, y);
}
// The red value 200 lies above every picture id (1 to 65), so a table pixel can never pass for a
// picture pixel.
COLORREF Background(int x, int y) {
    return RGB(200, x, y);
}

// A library with a known picture for every id from 1 to 65 except those left out.
HMODULE KnownPictures(std::vector<uint32_t> missing = {}) {
    // Holds four pictures for each id kept, one per scale, so 260 when nothing is left out.
    std::vector<CCardPicture> pictures;
    for (uint32_t id = 1; id <= 65; ++id) {
        if (std::find(missing.begin(), missing.end(), id) != missing.end())
            continue;
        // 1x, and the fractional scales, where the 1x picture does not stand in.
        for (int q : {4, 5, 6, 7}) {
            // Quarters 4 to 7 are the scales 1, 1.25, 1.5 and 1.75.
            const CScale s = CScale::FromQuarters(q);
            CCardPicture p{id, CSurface(CardPictureWidth(s), CardPictureHeight(s)), s};
            for (int y = 0; y < p.image.Height(); ++y)
                for (int x = 0; x < p.image.Width(); ++x)
                    p.image.At(x, y) = PictureAt(WORD(id), x, y);
            pictures.push_back(std::move(p));
        }
    }
    // The caller takes over this raw pointer. UseLibrary hands it to the deck and frees it when
    // the next library replaces it.
    auto* lib = new CCardLibrary;
    EXPECT_TRUE(lib->Parse(SerializeCardLibrary(pictures)));
    return lib;
}

// Offsets are from the card's top-left, 0 to 70 across and 0 to 95 down. Three pixels count at
// each corner: (0, 0), (1, 0) and (0, 1) do at the top left, but (1, 1) does not.
bool IsCorner(int dx, int dy) {
    const bool bEdgeX = dx == 0 || dx == 70, bEdgeY = dy == 0 || dy == 95;
    const bool bNextX = dx == 1 || dx == 69, bNextY = dy == 1 || dy == 94;
    return (bEdgeX && bEdgeY) || (bEdgeX && bNextY) || (bNextX && bEdgeY);
}

// The side of 250 keeps both coordinates within a colour byte, so no two pixels of the table share
// a colour.
CSurface Table() {
    CSurface s(250, 250);
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 250; ++x)
            s.At(x, y) = Background(x, y);
    return s;
}

class CardTest : public DeckTest {
protected:
    CardTest() { UseLibrary(KnownPictures()); }
    // The order matters: the wait for pictures comes before the old library is freed, and the back
    // is set again only once the new handle is in place. A null handle stands for having no
    // library.
    void UseLibrary(HMODULE lib) {
        m_deck.WaitForPictures();
        FreeLibrary(m_deck.m_hCardLib);
        m_deck.m_hCardLib = lib;
        m_deck.SetBack(54);
    }
    // The card is the test's own and is not one of the deck's, but it points to m_deck and must
    // not outlive it.
    std::unique_ptr<CCard> Make(WORD image, BOOL bFaceUp = TRUE) {
        auto c = std::make_unique<CCard>(image, &m_deck);
        c->m_bFaceUp = bFaceUp;
        return c;
    }
    // Every pixel of the table: picture `id` at (x, y) with its corners
    // showing `beneath`, the background elsewhere.
    static void ExpectCardAt(const CSurface& s, WORD id, int x, int y,
                             const std::function<COLORREF(int, int)>& beneath = Background) {
        int nWrong = 0;
        for (int py = 0; py < s.Height(); ++py)
            for (int px = 0; px < s.Width(); ++px) {
                // With the card at (40, 50), pixel (41, 50) has offset (1, 0), a corner, and must
                // show what lies beneath; pixel (42, 50) must show the picture's (2, 0). A
                // position off the surface, such as (1000, 1000), demands background everywhere.
                const int dx = px - x, dy = py - y;
                const bool bOn = dx >= 0 && dx < CARD_WIDTH && dy >= 0 && dy < CARD_HEIGHT;
                const COLORREF want =
                    !bOn ? Background(px, py)
                         : (IsCorner(dx, dy) ? beneath(px, py) : PictureAt(id, dx, dy));
                // Every mismatch is counted, but only the first three are printed, so a wholly
                // wrong picture does not flood the output.
                if (s.At(px, py) != want && ++nWrong <= 3)
                    ADD_FAILURE() << "pixel (" << px << ", " << py << ")";
            }
        EXPECT_EQ(nWrong, 0);
    }

    CDeck m_deck;
};

} // namespace

TEST_F(CardTest, RankAndSuitComeFromTheImageNumber) {
    struct Case {
        WORD image, rank;
        int32_t suit;
    };
    // Each suit spans 13 numbers: 20 is the seventh of the second run, so rank 7 and suit 1. From
    // 53 up the number itself is the rank and the suit is 3.
    const Case cases[] = {
        {1, 1, 2},   {13, 13, 2}, {14, 1, 1}, {26, 13, 1}, {27, 1, 0},  {39, 13, 0}, {40, 1, 3},
        {52, 13, 3}, {5, 5, 2},   {20, 7, 1}, {53, 53, 3}, {54, 54, 3}, {65, 65, 3}, {99, 99, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto card = Make(c.image, FALSE);
        EXPECT_EQ(card->m_nRank, c.rank);
        EXPECT_EQ(card->m_nSuit, c.suit);
        EXPECT_FALSE(card->m_bFaceUp || card->m_bSelected || card->m_bDealt);
        EXPECT_EQ(CPoint(card->m_x, card->m_y), CPoint(0, 0));
    }
}

// The clip decides only whether the card is drawn, not how much of it: a 10 by 10 clip inside the
// card still gives the whole card. Clip edges on the right and bottom are exclusive, so a clip
// ending at x 40 misses a card starting there.
TEST_F(CardTest, DrawsWhenForcedOrMeetingTheClip) {
    struct Case {
        const char* label;
        RECT clip;
        bool bNullClip;
        BOOL bForce, bDraws;
    };
    // The card goes to (40, 50): it covers x 40..110 and y 50..145.
    const Case cases[] = {
        {"clip inside the card", {60, 60, 70, 70}, false, FALSE, TRUE},
        {"clip sharing one pixel", {110, 145, 200, 200}, false, FALSE, TRUE},
        {"clip left edge at x + 71", {111, 0, 250, 250}, false, FALSE, FALSE},
        {"clip top edge at y + 96", {0, 146, 250, 250}, false, FALSE, FALSE},
        {"clip right edge at x", {0, 0, 40, 250}, false, FALSE, FALSE},
        {"clip far away", {200, 200, 250, 250}, false, FALSE, FALSE},
        {"empty clip", {}, false, FALSE, FALSE},
        {"clip far away, forced", {200, 200, 250, 250}, false, TRUE, TRUE},
        {"empty clip, forced", {}, false, TRUE, TRUE},
        {"no clip, forced", {}, true, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto card = Make(12);
        CSurface table = Table();
        CDC dc(&table);
        EXPECT_EQ(card->Draw(&dc, 40, 50, c.bNullClip ? nullptr : &c.clip, c.bForce), c.bDraws);
        EXPECT_EQ(CPoint(card->m_x, card->m_y), CPoint(40, 50)); // recorded either way
        if (c.bDraws)
            ExpectCardAt(table, 12, 40, 50);
        else
            ExpectCardAt(table, 12, 1000, 1000); // untouched
    }
}

// The upper card lies 20 rows below the lower one, so it covers y 30 to 125 while the lower ends
// at 105. Its top corners therefore have a card beneath them and its bottom corners only the
// table.
TEST_F(CardTest, CornersShowTheCardBeneath) {
    auto lower = Make(5), upper = Make(6);
    CSurface table = Table();
    CDC dc(&table);
    const RECT all{0, 0, 250, 250};
    lower->Draw(&dc, 10, 10, &all, FALSE);
    CSurface withLower = table;
    upper->Draw(&dc, 10, 30, &all, FALSE);
    // At the top the corners show the lower card, at the bottom the table.
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {70, 0}, {69, 0}, {70, 1}}) {
        // For offset (1, 0) the pixel (11, 30) must keep the lower picture's (1, 20).
        EXPECT_EQ(table.At(10 + dx, 30 + dy), PictureAt(5, dx, 20 + dy)) << dx << ", " << dy;
        EXPECT_EQ(table.At(10 + dx, 125 - dy), Background(10 + dx, 125 - dy)) << dx << ", " << dy;
    }
    // Offset (2, 0) is the first pixel of the top row past the corner, so here the upper card must
    // show.
    EXPECT_EQ(table.At(12, 30), PictureAt(6, 2, 0));
    EXPECT_EQ(table.At(10, 29), withLower.At(10, 29));
}

TEST_F(CardTest, FaceDownDrawsTheBackAndMovesIt) {
    for (WORD back : {WORD(54), WORD(60)}) {
        SCOPED_TRACE(back);
        m_deck.SetBack(back);
        auto card = Make(7, FALSE);
        CSurface table = Table();
        CDC dc(&table);
        // The clip meets only the card's top-left 10 by 5 pixels, yet the whole back is expected.
        const RECT clip{0, 0, 30, 30};
        EXPECT_TRUE(card->Draw(&dc, 20, 25, &clip, FALSE));
        ExpectCardAt(table, back, 20, 25);
        EXPECT_EQ(CPoint(m_deck.m_pBack->m_x, m_deck.m_pBack->m_y), CPoint(20, 25));
        EXPECT_EQ(CPoint(card->m_x, card->m_y), CPoint(20, 25));
    }
}

// The hit area reaches x + 71 and y + 96 inclusive, here 171 and 216, while the last drawn pixel
// is at 170 and 215.
TEST_F(CardTest, HitTestIncludesOneLineRightAndBelow) {
    struct Case {
        int x, y;
        BOOL bHit;
    };
    // The card lies at (100, 120).
    const Case cases[] = {
        {100, 120, TRUE},  {171, 216, TRUE},   {135, 160, TRUE},  {171, 120, TRUE},
        {172, 120, FALSE}, {99, 120, FALSE},   {100, 119, FALSE}, {100, 217, FALSE},
        {172, 217, FALSE}, {-100, 120, FALSE},
    };
    auto card = Make(1);
    CSurface table = Table();
    CDC dc(&table);
    // An empty clip without force paints nothing, but Draw still records the position that the hit
    // test relies on.
    const RECT nothing{};
    card->Draw(&dc, 100, 120, &nothing, FALSE);
    for (const Case& c : cases)
        EXPECT_EQ(card->HitTest(CPoint(c.x, c.y)), c.bHit) << c.x << ", " << c.y;
    EXPECT_EQ(card->GrabOffsetX(CPoint(110, 0)), 10);
    // A pointer left of the card gives a negative offset, 95 - 100 = -5; it is not clamped to 0.
    EXPECT_EQ(card->GrabOffsetX(CPoint(95, 0)), -5);
    EXPECT_EQ(card->GrabOffsetY(CPoint(0, 150)), 30);
    EXPECT_EQ(card->GrabOffsetY(CPoint(0, 100)), -20);
}

TEST_F(CardTest, InvalidateCoversExactlyTheDrawnPixels) {
    auto card = Make(1);
    CSurface table = Table();
    CDC dc(&table);
    const RECT nothing{};
    card->Draw(&dc, 30, 40, &nothing, FALSE);
    CRecordingView view;
    card->Invalidate(&view, TRUE);
    card->Invalidate(&view, FALSE);
    card->InvalidateAt(&view, FALSE, -5, 300);
    // Stops the test here on a wrong count, since the loop below indexes three calls.
    ASSERT_EQ(view.m_calls.size(), 3u);
    // Right and bottom are exclusive: 30 + 71 = 101 and 40 + 96 = 136. The card at x -5 keeps its
    // negative left edge, so Invalidate leaves clipping to the view.
    const RECT want[] = {{30, 40, 101, 136}, {30, 40, 101, 136}, {-5, 300, 66, 396}};
    const BOOL erase[] = {TRUE, FALSE, FALSE};
    for (size_t i = 0; i < 3; ++i) {
        const RECT& r = view.m_calls[i].rc;
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({want[i].left, want[i].top, want[i].right, want[i].bottom}));
        EXPECT_EQ(view.m_calls[i].bErase, erase[i]);
    }
    EXPECT_EQ(CPoint(card->m_x, card->m_y), CPoint(30, 40)); // InvalidateAt moves nothing
}

TEST_F(CardTest, MissingPicturesGiveBlankCards) {
    // Picture 9 missing from a library that loaded.
    UseLibrary(KnownPictures({9}));
    auto missing = Make(9);
    EXPECT_EQ(missing->Picture(), nullptr);
    // No library at all: every card, the back included, has no picture.
    UseLibrary(nullptr);
    auto noLib = Make(10);
    EXPECT_EQ(noLib->Picture(), nullptr);
    EXPECT_EQ(m_deck.m_pBack->Picture(), nullptr);
    auto faceDown = Make(11, FALSE);
    for (CCard* c : {missing.get(), noLib.get(), faceDown.get()}) {
        CSurface table = Table();
        CDC dc(&table);
        // Draw reports success without a picture too. The card covers x 10 to 80 and y 20 to 115,
        // so the points below fall on its middle, three edges and two opposite corners.
        EXPECT_TRUE(c->Draw(&dc, 10, 20, nullptr, TRUE));
        // A white card with a grey edge; the corners keep the table.
        EXPECT_EQ(table.At(40, 60), RGB(255, 255, 255));
        EXPECT_EQ(table.At(40, 20), RGB(128, 128, 128));
        EXPECT_EQ(table.At(80, 60), RGB(128, 128, 128));
        EXPECT_EQ(table.At(40, 115), RGB(128, 128, 128));
        EXPECT_EQ(table.At(10, 20), Background(10, 20));
        EXPECT_EQ(table.At(80, 115), Background(80, 115));
    }
}

TEST_F(CardTest, AGameWithoutPicturesPlays) {
    UseLibrary(nullptr);
    for (CCard*& c : m_deck.m_pCards) {
        // c is a reference into the array, so its address gives the slot: slot 0 gets image 1. The
        // cards are replaced before the game is built, as it works with the deck's cards.
        const WORD image = WORD(&c - m_deck.m_pCards + 1);
        delete c;
        c = new CCard(image, &m_deck);
    }
    std::srand(3);
    CGame game(&m_deck);
    CSurface board(700, 400);
    CDC dc(&board);
    const RECT all{0, 0, 700, 400};
    // Drawing gives the cards their positions, which PointOn needs below to find the card to pick
    // up.
    for (int i = 0; i < 7; ++i)
        game.m_tableau[i].Draw(&dc, TableauLeft(i), TABLEAU_TOP, FALSE, &all);
    game.m_reserve.Draw(&dc, RESERVE_LEFT, RESERVE_TOP, FALSE, &all);
    EXPECT_EQ(board.At(TableauLeft(3) + 30, 150), RGB(255, 255, 255));
    CRecordingView view;
    EXPECT_TRUE(game.PickUpAt(PointOn(game.m_tableau[3].LastCard()), &view));
    // The card is dropped over the pile it came from, which counts as a successful drop whatever
    // the deal.
    EXPECT_TRUE(game.DropAt(OverPile(3), &view));
}

namespace {

class CardScaleTest : public CardTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(CardScaleTest, CornerBlocksKeepEveryPixelBeneath) {
    const CScale s = CScale::FromQuarters(GetParam());
    // The scale is set before the cards are made, and the asserts below confirm that their
    // pictures have it.
    m_deck.SetScale(s);
    auto lower = Make(5), upper = Make(6);
    const CSurface& pic = *upper->Picture();
    ASSERT_EQ(pic.Scale(), s);
    ASSERT_EQ(pic.Width(), CardPictureWidth(s));
    ASSERT_EQ(pic.Height(), CardPictureHeight(s));
    // At an odd and an even board column: at a fractional scale the card's
    // blocks run one device pixel short of its picture at one of them.
    for (int x0 : {10, 11}) {
        SCOPED_TRACE(x0);
        // Neighbouring pixels of the table differ, also inside one block.
        CSurface table(s.Device(250), s.Device(250), 0, s);
        for (int y = 0; y < table.Height(); ++y)
            for (int x = 0; x < table.Width(); ++x)
                table.At(x, y) = Background(x, y);
        CDC dc(&table);
        lower->Draw(&dc, x0, 10, nullptr, TRUE);
        // Taken after the lower card is drawn, so it holds what each corner pixel of the upper
        // card must keep.
        const CSurface before = table;
        upper->Draw(&dc, x0, 30, nullptr, TRUE);
        // The picture as it is at the device pixel of (x0, 30), but where
        // its own corner blocks are: there the table as it was.
        const int ox = s.Device(x0), oy = s.Device(30);
        int nWrong = 0;
        for (int y = 0; y < table.Height(); ++y)
            for (int x = 0; x < table.Width(); ++x) {
                const int px = x - ox, py = y - oy;
                const bool bOn = px >= 0 && px < pic.Width() && py >= 0 && py < pic.Height();
                // Each device pixel is mapped back to a card pixel, so the same corner shape
                // serves every scale, where one corner pixel may be a block of several.
                const bool bCorner =
                    bOn && IsCorner(PictureLogical(px, CARD_WIDTH, pic.Width(), s),
                                    PictureLogical(py, CARD_HEIGHT, pic.Height(), s));
                const COLORREF want = bOn && !bCorner ? pic.At(px, py) : before.At(x, y);
                if (table.At(x, y) != want && ++nWrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        EXPECT_EQ(nWrong, 0);
        // The top corners show the lower card, the bottom ones the table.
        EXPECT_EQ(table.At(ox, oy), lower->Picture()->At(0, s.Device(20)));
        const int yb = oy + pic.Height() - 1;
        EXPECT_EQ(table.At(ox + 1, yb), Background(ox + 1, yb));
    }
}

// The values are quarters, so 8 and 12 are the scales 2 and 3, for which KnownPictures supplies no
// picture of its own.
INSTANTIATE_TEST_SUITE_P(Scales, CardScaleTest, ::testing::Values(4, 5, 6, 7, 8, 12),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is named by its quarters, q5 and not 1.25.
                             return "q" + std::to_string(i.param);
                         });
