// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card image library: round trip, damaged data, picture size, where it is looked for.
#include "platform/cardlib.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A picture whose every pixel tells its id and place; alpha left clear to
// show that the library makes every pixel opaque.
uint32_t PixelOf(uint32_t id, int x, int y) {
    return (id << 16) | uint32_t(x) << 8 | uint32_t(y);
}

CCardPicture Picture(uint32_t id, int w, int h, CScale scale = 1) {
    CCardPicture p{id, CSurface(w, h), scale};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.image.At(x, y) = PixelOf(id, x, y) ^ uint32_t(scale.Quarters() - 4) << 26;
    return p;
}

void PutU32At(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// A file that exists for one test and is gone afterwards.
struct CScopedFile {
    fs::path path;
    CScopedFile(fs::path p, const std::vector<uint8_t>& data) : path(std::move(p)) {
        WriteBytes(path, data);
    }
    ~CScopedFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

fs::path ExecutableDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// A name of our own: the build puts the real library next to the test programs.
std::string UniqueName() {
    return "orvane-test-" + std::to_string(getpid()) + ".dat";
}

std::vector<uint8_t> SmallLibrary(uint32_t version = kCardLibVersion) {
    return SerializeCardLibrary({Picture(7, 71, 96)}, version);
}

uint32_t GetU32At(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// True when every scale x scale block of the picture is one colour.
bool IsPixelRepeated(const CSurface& bmp, int scale) {
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.At(x, y) != bmp.At(x / scale * scale, y / scale * scale))
                return false;
    return true;
}

} // namespace

class CardLibraryVersion : public testing::TestWithParam<uint32_t> {};
INSTANTIATE_TEST_SUITE_P(EveryVersion, CardLibraryVersion,
                         testing::Values(kCardLibVersion1, kCardLibVersion2, kCardLibVersion));

TEST_P(CardLibraryVersion, RoundTripGivesEveryPictureAt71By96) {
    struct Size {
        uint32_t id;
        int w, h;
    };
    const Size sizes[] = {{1, 71, 96}, {2, 50, 60}, {3, 100, 120}, {54, 1, 1}, {65, 71, 200}};
    std::vector<CCardPicture> pictures;
    for (const Size& s : sizes)
        pictures.push_back(Picture(s.id, s.w, s.h));
    pictures.push_back(Picture(1, 2, 2)); // a second picture under id 1 is never used
    CCardLibrary lib;
    ASSERT_TRUE(lib.Parse(SerializeCardLibrary(pictures, GetParam())));
    EXPECT_EQ(lib.Count(), pictures.size());
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.id);
        HBITMAP bmp = lib.LoadBitmap(s.id);
        ASSERT_NE(bmp, nullptr);
        ASSERT_EQ(bmp->Width(), 71);
        ASSERT_EQ(bmp->Height(), 96);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 71; ++x) {
                // Smaller pictures are padded with white, larger ones cropped.
                const COLORREF want =
                    x < s.w && y < s.h ? (PixelOf(s.id, x, y) | 0xFF000000u) : RGB(255, 255, 255);
                ASSERT_EQ(bmp->At(x, y), want) << x << ", " << y;
            }
        // Every call hands out a fresh picture of its own.
        HBITMAP again = lib.LoadBitmap(s.id);
        EXPECT_NE(again, bmp);
        DeleteObject(again);
        DeleteObject(bmp);
    }
    // Without art at a larger scale, each 1x pixel becomes a scale x scale block.
    HBITMAP one = lib.LoadBitmap(1);
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        HBITMAP big = lib.LoadBitmap(1, scale);
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(big->Width(), 71 * scale);
        ASSERT_EQ(big->Height(), 96 * scale);
        for (int y = 0; y < big->Height(); ++y)
            for (int x = 0; x < big->Width(); ++x)
                ASSERT_EQ(big->At(x, y), one->At(x / scale, y / scale)) << x << ", " << y;
        DeleteObject(big);
    }
    DeleteObject(one);
    EXPECT_EQ(lib.LoadBitmap(53, 2), nullptr);
    EXPECT_EQ(lib.LoadBitmap(53), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, 1), nullptr);
    FreeLibrary(nullptr);
}

TEST(CardLibrary, DamagedDataIsNotALibrary) {
    // One 2 x 2 picture: header 16 bytes, entry 16 bytes, pixels 16 bytes.
    const std::vector<uint8_t> good = SerializeCardLibrary({Picture(5, 2, 2)}, kCardLibVersion1);
    ASSERT_EQ(good.size(), 48u);
    struct Case {
        const char* label;
        std::vector<uint8_t> data;
    };
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> d = good;
        PutU32At(d, at, v);
        return d;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", {good.begin(), good.begin() + 15}},
        {"entries cut short", {good.begin(), good.begin() + 24}},
        {"pixels cut short", {good.begin(), good.end() - 1}},
        {"bad magic", with(0, 0x4B524F57)},
        {"other version", with(8, 2)},
        {"unknown version", with(8, 3)},
        {"more entries than present", with(12, 2)},
        {"huge count", with(12, 0xFFFFFFFFu)},
        {"zero width", with(20, 0)},
        {"zero height", with(24, 0)},
        {"huge width", with(20, 100000)},
        {"huge height", with(24, 0x7FFFFFFFu)},
        {"pixels past the end", with(28, 40)},
        {"huge offset", with(28, 0xFFFFFFFFu)},
    };
    CCardLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(lib.Parse(good));
        EXPECT_FALSE(lib.Parse(c.data));
        EXPECT_EQ(lib.Count(), 0u);
        EXPECT_EQ(lib.LoadBitmap(5), nullptr);
    }
}

TEST(CardLibrary, GivesTheArtDrawnForEachScale) {
    // Id 1 at every scale, id 2 at 1x only, id 3 at 2x only; id 4 has a 2x
    // picture too small and one too large; id 5 two 2x pictures.
    const CScale two = 2, three = 3, half = CScale::FromQuarters(6);
    const std::vector<CCardPicture> pictures = {
        Picture(1, 71, 96),         Picture(1, 142, 192, two),   Picture(1, 213, 288, three),
        Picture(1, 107, 144, half), Picture(2, 71, 96),          Picture(3, 142, 192, two),
        Picture(4, 100, 150, two),  Picture(4, 250, 300, three), Picture(5, 142, 192, two),
        Picture(5, 10, 10, two),    Picture(6, 110, 140, half),
    };
    CCardLibrary lib;
    ASSERT_TRUE(lib.Parse(SerializeCardLibrary(pictures)));
    EXPECT_EQ(lib.Count(), pictures.size());
    for (const CCardPicture& want : pictures) {
        if (want.id == 5 && want.image.Width() == 10)
            continue; // the first picture under an id and scale wins
        SCOPED_TRACE(testing::Message() << want.id << " at " << want.scale.Ratio());
        HBITMAP bmp = lib.LoadBitmap(want.id, want.scale);
        ASSERT_NE(bmp, nullptr);
        ASSERT_EQ(bmp->Width(), CardPictureWidth(want.scale));
        ASSERT_EQ(bmp->Height(), CardPictureHeight(want.scale));
        for (int y = 0; y < bmp->Height(); ++y)
            for (int x = 0; x < bmp->Width(); ++x)
                ASSERT_EQ(bmp->At(x, y), want.image.Contains(x, y)
                                             ? want.image.At(x, y) | 0xFF000000u
                                             : RGB(255, 255, 255))
                    << x << ", " << y;
        DeleteObject(bmp);
    }
    // Where the art at a scale is missing, the 1x picture is repeated; with
    // no 1x picture either, there is none.
    HBITMAP one = lib.LoadBitmap(2), big = lib.LoadBitmap(2, 3);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(IsPixelRepeated(*big, 3));
    EXPECT_EQ(big->At(100, 200), one->At(33, 66));
    DeleteObject(one);
    DeleteObject(big);
    EXPECT_EQ(lib.LoadBitmap(3, 1), nullptr);
    EXPECT_EQ(lib.LoadBitmap(3, 3), nullptr);
    // Missing at a fractional scale: none, as the 1x art is not resampled.
    EXPECT_EQ(lib.LoadBitmap(2, half), nullptr);
    // Scales outside 1 to 3 are taken as the nearest one.
    HBITMAP low = lib.LoadBitmap(1, 0), high = lib.LoadBitmap(1, 7);
    EXPECT_EQ(low->Width(), 71);
    EXPECT_EQ(high->Width(), 213);
    DeleteObject(low);
    DeleteObject(high);
}

TEST(CardLibrary, DamagedCompressedDataGivesThe1xPictureOrNone) {
    // Header 16 bytes, then two entries of 24: id 5 at 1x (2 x 2 pixels) and
    // at 2x (3 x 3), then their zlib streams.
    const std::vector<uint8_t> good =
        SerializeCardLibrary({Picture(5, 2, 2), Picture(5, 3, 3, CScale(2))});
    const size_t e1 = 16, e2 = 40;
    const uint32_t off2 = GetU32At(good, e2 + 16), size2 = GetU32At(good, e2 + 20);
    ASSERT_EQ(off2 + size2, good.size());
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> d = good;
        PutU32At(d, at, v);
        return d;
    };
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> d = good;
        d[at] ^= 0x5A;
        return d;
    };
    // A stream cut short, a stream with bytes after it, and streams of
    // other pixel counts.
    std::vector<uint8_t> trailing = with(e2 + 20, size2 + 3);
    trailing.insert(trailing.end(), {0, 0, 0});
    std::vector<uint8_t> longer = good, shorter = good;
    PutU32At(shorter, e2 + 12, 2); // says 3 x 2, the stream holds 3 x 3
    PutU32At(longer, e2 + 12, 4);  // says 3 x 4, the stream holds 3 x 3
    struct Case {
        const char* label;
        std::vector<uint8_t> data;
        bool bParses;
    };
    const Case cases[] = {
        {"entries cut short", {good.begin(), good.begin() + 50}, false},
        {"stream cut short", {good.begin(), good.end() - 1}, false},
        {"stated size too small", with(e2 + 20, size2 - 2), true},
        {"bytes after the stream", trailing, true},
        {"stream header damaged", flipped(off2), true},
        {"stream body damaged", flipped(off2 + size2 / 2), true},
        {"stream check damaged", flipped(off2 + size2 - 1), true},
        {"stream holds more pixels than stated", shorter, true},
        {"stream holds fewer pixels than stated", longer, true},
        {"zero size", with(e2 + 20, 0), false},
        {"scale 0", with(e2 + 4, 0), false},
        {"scale of 3 quarters", with(e2 + 4, 3), false},
        {"scale of 13 quarters", with(e2 + 4, 13), false},
        {"zero width", with(e2 + 8, 0), false},
        {"huge height", with(e2 + 12, 0x7FFFFFFFu), false},
        {"stream past the end", with(e2 + 16, off2 + 1), false},
        {"stream inside the index", with(e2 + 16, 20), false},
        {"huge size", with(e2 + 20, 0xFFFFFFFFu), false},
        {"sizes adding up to more than the file",
         with(e1 + 20, uint32_t(good.size()) - GetU32At(good, e1 + 16)), false},
    };
    CCardLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(lib.Parse(good));
        HBITMAP ok = lib.LoadBitmap(5, 2);
        ASSERT_NE(ok, nullptr);
        DeleteObject(ok);
        EXPECT_EQ(lib.Parse(c.data), c.bParses);
        HBITMAP two = lib.LoadBitmap(5, 2);
        if (!c.bParses) {
            EXPECT_EQ(two, nullptr);
            continue;
        }
        // The damage is the 2x picture's alone: the 1x picture stands in for
        // it, each pixel repeated.
        HBITMAP one = lib.LoadBitmap(5);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->At(1, 1), PixelOf(5, 1, 1) | 0xFF000000u);
        ASSERT_NE(two, nullptr);
        ASSERT_EQ(two->Width(), 142);
        for (int y = 0; y < two->Height(); ++y)
            for (int x = 0; x < two->Width(); ++x)
                ASSERT_EQ(two->At(x, y), one->At(x / 2, y / 2)) << x << ", " << y;
        DeleteObject(one);
        DeleteObject(two);
    }
}

TEST(CardLibrary, LoadsFromBesideTheExecutableOnly) {
    ASSERT_FALSE(CardLibrarySearchPath().empty());
    EXPECT_EQ(fs::path(CardLibrarySearchPath()[0]), ExecutableDir());
    const std::string name = UniqueName();
    EXPECT_EQ(LoadLibrary(name.c_str()), nullptr); // nowhere yet

    struct Case {
        const char* label;
        std::vector<uint8_t> data;
        bool bLoads;
    };
    const std::vector<uint8_t> good = SmallLibrary();
    const Case cases[] = {
        {"valid", good, true},
        {"version 1", SmallLibrary(kCardLibVersion1), true},
        {"empty file", {}, false},
        {"truncated", {good.begin(), good.end() - 4}, false},
        {"not a library", std::vector<uint8_t>(100, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScopedFile file(ExecutableDir() / name, c.data);
        HMODULE lib = LoadLibrary(name.c_str());
        EXPECT_EQ(lib != nullptr, c.bLoads);
        if (lib) {
            HBITMAP bmp = LoadBitmap(lib, 7);
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(bmp->At(3, 4), PixelOf(7, 3, 4) | 0xFF000000u);
            DeleteObject(bmp);
            EXPECT_EQ(LoadBitmap(lib, 8), nullptr);
        }
        FreeLibrary(lib);
    }
}

TEST(CardLibrary, ReadsAPictureFromTheFileWhenItIsAskedFor) {
    // Two pictures; the second one's bytes are the file's last.
    const std::vector<uint8_t> data =
        SerializeCardLibrary({Picture(7, 71, 96), Picture(8, 71, 96, 2)});
    const std::string name = UniqueName();
    CScopedFile file(ExecutableDir() / name, data);
    HMODULE lib = LoadLibrary(name.c_str());
    ASSERT_NE(lib, nullptr);
    // The open library reads what the file holds now: gone from the folder,
    // it is still there; cut short, what was cut is gone.
    fs::remove(file.path);
    HBITMAP bmp = LoadBitmap(lib, 8, 2);
    ASSERT_NE(bmp, nullptr);
    DeleteObject(bmp);
    FreeLibrary(lib);
    CScopedFile again(ExecutableDir() / name, data);
    lib = LoadLibrary(name.c_str());
    ASSERT_NE(lib, nullptr);
    fs::resize_file(again.path, data.size() - 10);
    EXPECT_EQ(LoadBitmap(lib, 8, 2), nullptr);
    bmp = LoadBitmap(lib, 7);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->At(3, 4), PixelOf(7, 3, 4) | 0xFF000000u);
    DeleteObject(bmp);
    FreeLibrary(lib);
}

TEST(CardLibrary, TheBuiltLibraryHoldsArtDrawnForEveryScale) {
    // The build puts the game's own library beside the test programs.
    const fs::path path = ExecutableDir() / kCardLibName;
    ASSERT_TRUE(fs::exists(path));
    EXPECT_LE(fs::file_size(path), 3u << 20);
    HMODULE lib = LoadLibrary(kCardLibName);
    ASSERT_NE(lib, nullptr);
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 65; ++id)
        if (id != 53)
            ids.push_back(id);
    for (uint32_t id : ids)
        for (int q = 4 * kMinCardScale; q <= 4 * kMaxCardScale; ++q) {
            SCOPED_TRACE(testing::Message() << id << " at " << q << " quarters");
            const CScale scale = CScale::FromQuarters(q);
            HBITMAP bmp = LoadBitmap(lib, id, scale);
            ASSERT_NE(bmp, nullptr);
            ASSERT_EQ(bmp->Width(), CardPictureWidth(scale));
            ASSERT_EQ(bmp->Height(), CardPictureHeight(scale));
            // Drawn at the scale, not the 1x picture made bigger.
            if (q > 4 && scale.IsWhole()) {
                EXPECT_FALSE(IsPixelRepeated(*bmp, scale.WholeAbove()));
            }
            DeleteObject(bmp);
        }
    // Loaded all at once, side by side: the same pictures in the same order,
    // with null for an id the library does not hold.
    ids.insert(ids.begin() + 3, 9999);
    for (int scale = kMinCardScale; scale <= kMaxCardScale; ++scale) {
        const std::vector<HBITMAP> all = LoadBitmaps(lib, ids, scale);
        ASSERT_EQ(all.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(testing::Message() << ids[i] << " at " << scale);
            HBITMAP one = LoadBitmap(lib, ids[i], scale);
            ASSERT_EQ(all[i] == nullptr, one == nullptr);
            if (one) {
                ASSERT_EQ(all[i]->Scale(), scale);
                ASSERT_TRUE(std::equal(one->Bits(), one->Bits() + one->Width() * one->Height(),
                                       all[i]->Bits()));
            }
            DeleteObject(one);
            DeleteObject(all[i]);
        }
    }
    EXPECT_EQ(LoadBitmaps(nullptr, ids, 1), std::vector<HBITMAP>(ids.size(), nullptr));
    FreeLibrary(lib);
}

// The game's own library with the streams of one scale damaged, started at
// that scale: every card is its 1x picture, each pixel repeated; with the 1x
// streams damaged too, every card is blank.
TEST(CardLibrary, DamagedArtAtOneScaleFallsBackToThe1xPicture) {
    std::ifstream in(ExecutableDir() / kCardLibName, std::ios::binary);
    const std::vector<uint8_t> built{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(built.size(), 16u);
    // Flips a byte in the middle of every stream of these scales.
    auto damaged = [&](std::initializer_list<uint32_t> scales) {
        std::vector<uint8_t> d = built;
        for (uint32_t i = 0; i < GetU32At(d, 12); ++i) {
            const size_t e = 16 + 24 * size_t(i);
            if (std::find(scales.begin(), scales.end(), GetU32At(d, e + 4)) != scales.end())
                d[GetU32At(d, e + 16) + GetU32At(d, e + 20) / 2] ^= 0x5A;
        }
        return d;
    };
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 65; ++id)
        if (id != 53)
            ids.push_back(id);
    CCardLibrary whole;
    ASSERT_TRUE(whole.Parse(built));
    for (int scale : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "at " << scale);
        const std::string name = UniqueName();
        CScopedFile file(ExecutableDir() / name, damaged({uint32_t(4 * scale)}));
        HMODULE lib = LoadLibrary(name.c_str());
        ASSERT_NE(lib, nullptr);
        const std::vector<HBITMAP> cards = LoadBitmaps(lib, ids, scale);
        for (size_t k = 0; k < ids.size(); ++k) {
            SCOPED_TRACE(ids[k]);
            HBITMAP one = whole.LoadBitmap(ids[k], 1);
            ASSERT_NE(cards[k], nullptr);
            ASSERT_EQ(cards[k]->Width(), 71 * scale);
            ASSERT_EQ(cards[k]->Scale(), scale);
            for (int y = 0; y < cards[k]->Height(); ++y)
                for (int x = 0; x < cards[k]->Width(); ++x)
                    ASSERT_EQ(cards[k]->At(x, y), one->At(x / scale, y / scale)) << x << ", " << y;
            DeleteObject(one);
            DeleteObject(cards[k]);
        }
        FreeLibrary(lib);
    }
    // At a fractional scale the 1x art would have to be resampled: the card
    // shows blank instead.
    CCardLibrary fractional;
    ASSERT_TRUE(fractional.Parse(damaged({5, 6, 7})));
    for (uint32_t id : ids)
        for (int q : {5, 6, 7})
            EXPECT_EQ(fractional.LoadBitmap(id, CScale::FromQuarters(q)), nullptr)
                << id << " at " << q << " quarters";
    CCardLibrary none;
    ASSERT_TRUE(none.Parse(damaged({4, 5, 6, 7, 8, 9, 10, 11, 12})));
    for (uint32_t id : ids)
        for (int q = 4 * kMinCardScale; q <= 4 * kMaxCardScale; ++q)
            EXPECT_EQ(none.LoadBitmap(id, CScale::FromQuarters(q)), nullptr)
                << id << " at " << q << " quarters";
}

TEST(CardLibrary, NeverLoadsFromTheCurrentFolderOrAPath) {
    char tmpl[] = "/tmp/orvane-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl, before = fs::current_path();
    const std::string name = UniqueName();
    {
        CScopedFile here(dir / name, SmallLibrary());
        fs::current_path(dir);
        EXPECT_EQ(LoadLibrary(name.c_str()), nullptr);
        // Names with a folder in them are refused, even when the file exists.
        for (const std::string& path :
             {"./" + name, (dir / name).string(), "../" + dir.filename().string() + "/" + name}) {
            SCOPED_TRACE(path);
            EXPECT_EQ(LoadLibrary(path.c_str()), nullptr);
        }
        EXPECT_EQ(LoadLibrary(""), nullptr);
        EXPECT_EQ(LoadLibrary(nullptr), nullptr);
        // The same name is found once it also lies beside the executable.
        CScopedFile beside(ExecutableDir() / name, SmallLibrary());
        HMODULE lib = LoadLibrary(name.c_str());
        EXPECT_NE(lib, nullptr);
        FreeLibrary(lib);
        fs::current_path(before);
    }
    fs::remove_all(dir);
}
