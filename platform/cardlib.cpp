// The card image library: parsing, lookup and the search for the file.
#include "cardlib.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <unistd.h>

#ifndef ORVANE_DATADIR
#define ORVANE_DATADIR "/usr/local/share/orvane"
#endif

namespace {

// Limits that keep a damaged or hostile file from costing much memory.
constexpr uint32_t kMaxPictures = 4096;
constexpr uint32_t kMaxSide = 1024;
constexpr size_t kMaxFileSize = 64u << 20;

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

std::string ExecutableDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return {};
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

bool CCardLibrary::Parse(std::vector<uint8_t> data) {
    m_entries.clear();
    m_data.clear();
    const size_t size = data.size();
    if (size < 16 || std::memcmp(data.data(), kCardLibMagic, 8) != 0)
        return false;
    if (ReadU32(&data[8]) != kCardLibVersion)
        return false;
    const uint32_t count = ReadU32(&data[12]);
    if (count > kMaxPictures || 16 + size_t(count) * 16 > size)
        return false;
    std::vector<CEntry> entries;
    entries.reserve(count);
    // Pictures never share pixels, so the pixels of all of them fit in the
    // file: entries pointing at the same data cannot make a small file cost
    // gigabytes.
    uint64_t nTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &data[16 + size_t(i) * 16];
        const uint32_t id = ReadU32(e), w = ReadU32(e + 4), h = ReadU32(e + 8);
        const uint64_t off = ReadU32(e + 12);
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
            return false;
        nTotal += uint64_t(w) * h * 4;
        if (off + uint64_t(w) * h * 4 > size || nTotal > size)
            return false;
        entries.push_back(CEntry{id, w, h, size_t(off)});
    }
    m_entries = std::move(entries);
    m_data = std::move(data);
    return true;
}

HBITMAP CCardLibrary::LoadBitmap(uint32_t id, int scale) const {
    scale = std::clamp(scale, kMinCardScale, kMaxCardScale);
    // The first picture under an id wins, so a duplicate cannot shadow it.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [id](const CEntry& e) { return e.id == id; });
    if (it == m_entries.end())
        return nullptr;
    // What shows is the top-left 71 x 96; a smaller picture is padded white.
    auto* bmp = new CSurface(kCardWidth, kCardHeight, RGB(255, 255, 255));
    const int w = std::min(kCardWidth, int(it->w));
    const int h = std::min(kCardHeight, int(it->h));
    const uint8_t* px = &m_data[it->off];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp->At(x, y) = ReadU32(px + (size_t(y) * it->w + size_t(x)) * 4) | 0xFF000000u;
    if (scale == 1)
        return bmp;
    auto* big = new CSurface(kCardWidth * scale, kCardHeight * scale);
    for (int y = 0; y < big->Height(); ++y)
        for (int x = 0; x < big->Width(); ++x)
            big->At(x, y) = bmp->At(x / scale, y / scale);
    delete bmp;
    return big;
}

std::vector<std::string> CardLibrarySearchPath() {
    std::vector<std::string> dirs;
    std::string exe = ExecutableDir();
    if (!exe.empty()) {
        dirs.push_back(exe);
        dirs.push_back(exe + "/../share/orvane"); // a relocated install tree
    }
    dirs.push_back(ORVANE_DATADIR);
    return dirs;
}

HMODULE LoadLibrary(const char* name) {
    // A bare file name only: a name with a folder in it could reach elsewhere.
    if (!name || !*name || std::strchr(name, '/'))
        return nullptr;
    for (const std::string& dir : CardLibrarySearchPath()) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        if (!in)
            continue;
        in.seekg(0, std::ios::end);
        std::streamoff len = in.tellg();
        if (len <= 0 || size_t(len) > kMaxFileSize)
            continue;
        in.seekg(0);
        std::vector<uint8_t> data(static_cast<size_t>(len));
        if (!in.read(reinterpret_cast<char*>(data.data()), len))
            continue;
        auto* lib = new CCardLibrary;
        if (lib->Parse(std::move(data)))
            return lib;
        delete lib;
    }
    return nullptr;
}

HBITMAP LoadBitmap(HMODULE hLib, uint32_t id, int scale) {
    return hLib ? hLib->LoadBitmap(id, scale) : nullptr;
}

void FreeLibrary(HMODULE hLib) {
    delete hLib;
}

std::vector<uint8_t> SerializeCardLibrary(const std::vector<CCardPicture>& pictures) {
    std::vector<uint8_t> out(kCardLibMagic, kCardLibMagic + 8);
    PutU32(out, kCardLibVersion);
    PutU32(out, uint32_t(pictures.size()));
    size_t off = 16 + pictures.size() * 16;
    for (const CCardPicture& p : pictures) {
        PutU32(out, p.id);
        PutU32(out, uint32_t(p.image.Width()));
        PutU32(out, uint32_t(p.image.Height()));
        PutU32(out, uint32_t(off));
        off += size_t(p.image.Width()) * size_t(p.image.Height()) * 4;
    }
    for (const CCardPicture& p : pictures)
        for (int y = 0; y < p.image.Height(); ++y)
            for (int x = 0; x < p.image.Width(); ++x)
                PutU32(out, p.image.At(x, y));
    return out;
}
