// The card image library: round trip, damaged data, picture size, where it is looked for.
#include "platform/cardlib.h"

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

CCardPicture Picture(uint32_t id, int w, int h) {
    CCardPicture p{id, CSurface(w, h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.image.At(x, y) = PixelOf(id, x, y);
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

std::vector<uint8_t> SmallLibrary() {
    return SerializeCardLibrary({Picture(7, 71, 96)});
}

} // namespace

TEST(CardLibrary, RoundTripGivesEveryPictureAt71By96) {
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
    ASSERT_TRUE(lib.Parse(SerializeCardLibrary(pictures)));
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
    const std::vector<uint8_t> good = SerializeCardLibrary({Picture(5, 2, 2)});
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
