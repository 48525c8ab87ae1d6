// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card image library: parsing, lookup and the search for the file.
#include "cardlib.h"

#include "files.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <zlib.h>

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

CCardLibrary::~CCardLibrary() {
    Clear();
}

void CCardLibrary::Clear() {
    m_entries.clear();
    m_version = 0;
    m_data.clear();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool CCardLibrary::Parse(std::vector<uint8_t> data) {
    Clear();
    m_size = data.size();
    m_data = std::move(data);
    if (ReadIndex())
        return true;
    Clear();
    return false;
}

bool CCardLibrary::Open(int fd) {
    Clear();
    struct stat st;
    if (fd < 0)
        return false;
    m_fd = fd;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        uint64_t(st.st_size) <= kMaxFileSize) {
        m_size = uint64_t(st.st_size);
        if (ReadIndex())
            return true;
    }
    Clear();
    return false;
}

bool CCardLibrary::ReadAt(uint64_t off, void* dst, size_t n) const {
    if (off > m_size || n > m_size - off)
        return false;
    if (n == 0)
        return true;
    if (m_fd < 0) {
        std::memcpy(dst, m_data.data() + off, n);
        return true;
    }
    auto* p = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const ssize_t got = pread(m_fd, p, n, off_t(off));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // cut short since it was opened, or unreadable
            return false;
        p += got;
        off += uint64_t(got);
        n -= size_t(got);
    }
    return true;
}

bool CCardLibrary::ReadIndex() {
    uint8_t head[16];
    if (!ReadAt(0, head, sizeof(head)) || std::memcmp(head, kCardLibMagic, 8) != 0)
        return false;
    const uint32_t version = ReadU32(head + 8), count = ReadU32(head + 12);
    if (version != kCardLibVersion1 && version != kCardLibVersion2 && version != kCardLibVersion)
        return false;
    const size_t entrySize = version == kCardLibVersion1 ? 16 : 24;
    if (count > kMaxPictures)
        return false;
    std::vector<uint8_t> table(size_t(count) * entrySize);
    if (!ReadAt(sizeof(head), table.data(), table.size()))
        return false;
    std::vector<CEntry> entries;
    entries.reserve(count);
    // Pictures never share their bytes, so together they fit in the file
    // after the index: entries pointing at the same data cannot make a small
    // file cost much.
    const uint64_t tableEnd = sizeof(head) + table.size();
    uint64_t nTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &table[size_t(i) * entrySize];
        CEntry entry{};
        entry.id = ReadU32(e);
        if (version == kCardLibVersion1) {
            entry.scale = 4;
            entry.w = ReadU32(e + 4);
            entry.h = ReadU32(e + 8);
            entry.off = ReadU32(e + 12);
            entry.size = uint64_t(entry.w) * entry.h * 4;
        } else {
            entry.scale = ReadU32(e + 4);
            if (version == kCardLibVersion2)
                entry.scale = entry.scale <= uint32_t(kMaxCardScale) ? entry.scale * 4 : 0;
            entry.w = ReadU32(e + 8);
            entry.h = ReadU32(e + 12);
            entry.off = ReadU32(e + 16);
            entry.size = ReadU32(e + 20);
            if (entry.scale < uint32_t(4 * kMinCardScale) ||
                entry.scale > uint32_t(4 * kMaxCardScale) || entry.size == 0)
                return false;
        }
        if (entry.w == 0 || entry.h == 0 || entry.w > kMaxSide || entry.h > kMaxSide)
            return false;
        nTotal += entry.size;
        if (entry.off < tableEnd || entry.off + entry.size > m_size || nTotal > m_size - tableEnd)
            return false;
        entries.push_back(entry);
    }
    m_entries = std::move(entries);
    m_version = version;
    return true;
}

const CCardLibrary::CEntry* CCardLibrary::Find(uint32_t id, int nQuarters) const {
    // The first picture under an id and scale wins, so a duplicate cannot
    // shadow it.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const CEntry& e) {
        return e.id == id && e.scale == uint32_t(nQuarters);
    });
    return it == m_entries.end() ? nullptr : &*it;
}

namespace {

// The picture's row, little-endian words, as pixels: always opaque.
void PutRow(CSurface& out, int y, const uint8_t* row, int w) {
    uint32_t* p = out.Ptr(0, y);
    for (int x = 0; x < w; ++x)
        p[x] = ReadU32(row + size_t(x) * 4) | 0xFF000000u;
}

} // namespace

bool CCardLibrary::Inflate(const CEntry& e, CSurface& out, std::vector<uint8_t>& row) const {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    uint8_t in[16384];
    uint64_t next = e.off, left = e.size;
    bool ended = false, ok = true;
    // Runs the stream into [dst, dst + n); false on damage or a stream that
    // ends before the space is full.
    auto fill = [&](uint8_t* dst, size_t n) {
        z.next_out = dst;
        z.avail_out = uInt(n);
        while (z.avail_out > 0) {
            if (ended)
                return false;
            if (z.avail_in == 0) {
                const size_t take = size_t(std::min<uint64_t>(left, sizeof(in)));
                if (take == 0 || !ReadAt(next, in, take))
                    return false;
                next += take;
                left -= take;
                z.next_in = in;
                z.avail_in = uInt(take);
            }
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK)
                return false;
        }
        return true;
    };
    const int w = std::min(out.Width(), int(e.w)), h = std::min(out.Height(), int(e.h));
    uint32_t y = 0;
    // A picture as wide as the surface, on a little-endian machine, is
    // inflated where it is shown: its bytes are already the pixels.
    if (std::endian::native == std::endian::little && int(e.w) == out.Width() &&
        out.Stride() == out.Width() && h > 0) {
        ok = fill(reinterpret_cast<uint8_t*>(out.Ptr(0, 0)), size_t(h) * size_t(w) * 4);
        for (int r = 0; ok && r < h; ++r) {
            uint32_t* p = out.Ptr(0, r);
            for (int x = 0; x < w; ++x)
                p[x] |= 0xFF000000u;
        }
        y = uint32_t(h);
    }
    for (; ok && y < e.h; ++y) {
        ok = fill(row.data(), row.size());
        if (ok && int(y) < h)
            PutRow(out, int(y), row.data(), w);
    }
    // The stream must end with the last row and fill its stated size exactly.
    uint8_t extra;
    if (ok && !ended)
        ok = !fill(&extra, 1) && ended && z.avail_out == 1;
    ok = ok && ended && z.avail_in == 0 && left == 0;
    inflateEnd(&z);
    return ok;
}

HBITMAP CCardLibrary::Decode(const CEntry& e) const {
    // What shows is the top-left card picture size at the scale; a smaller
    // picture is padded white.
    const CScale scale = CScale::FromQuarters(int(e.scale));
    std::unique_ptr<CSurface> bmp(
        new CSurface(CardPictureWidth(scale), CardPictureHeight(scale), RGB(255, 255, 255), scale));
    // One row of the picture at a time, or straight into the surface: no
    // other buffer ever holds all of it.
    const size_t rowBytes = size_t(e.w) * 4;
    std::vector<uint8_t> row(rowBytes);
    if (m_version == kCardLibVersion1) {
        const int w = std::min(bmp->Width(), int(e.w)), h = std::min(bmp->Height(), int(e.h));
        for (int y = 0; y < h; ++y) {
            if (!ReadAt(e.off + uint64_t(y) * rowBytes, row.data(), rowBytes))
                return nullptr;
            PutRow(*bmp, y, row.data(), w);
        }
        return bmp.release();
    }
    return Inflate(e, *bmp, row) ? bmp.release() : nullptr;
}

HBITMAP CCardLibrary::LoadBitmap(uint32_t id, CScale scale) const {
    scale = CardScale(scale);
    if (const CEntry* e = Find(id, scale.Quarters()))
        if (HBITMAP bmp = Decode(*e))
            return bmp;
    // Art missing or damaged at a whole scale: the 1x picture, each pixel
    // repeated. A fractional scale would need the 1x art resampled.
    if (!scale.IsWhole())
        return nullptr;
    const int s = scale.WholeAbove();
    const CEntry* one = s > 1 ? Find(id, 4) : nullptr;
    HBITMAP bmp = one ? Decode(*one) : nullptr;
    if (!bmp)
        return nullptr;
    auto* big = new CSurface(kCardWidth * s, kCardHeight * s, RGB(255, 255, 255), scale);
    for (int y = 0; y < big->Height(); ++y)
        for (int x = 0; x < big->Width(); ++x)
            big->At(x, y) = bmp->At(x / s, y / s);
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
        // A FIFO, a device or a folder under the name is passed over, never waited on.
        const int fd = OpenRegularFile(dir + "/" + name);
        if (fd < 0)
            continue;
        auto* lib = new CCardLibrary;
        if (lib->Open(fd))
            return lib;
        delete lib;
    }
    return nullptr;
}

HBITMAP LoadBitmap(HMODULE hLib, uint32_t id, CScale scale) {
    return hLib ? hLib->LoadBitmap(id, scale) : nullptr;
}

std::vector<HBITMAP> LoadBitmaps(HMODULE hLib, const std::vector<uint32_t>& ids, CScale scale) {
    return CBitmapLoad(hLib, ids, scale).Take();
}

CBitmapLoad::CBitmapLoad(HMODULE hLib, std::vector<uint32_t> ids, CScale scale)
    : m_hLib(hLib), m_ids(std::move(ids)), m_scale(scale), m_pictures(m_ids.size(), nullptr) {
    if (!m_hLib)
        return;
    // Up to four helpers; the thread that takes the pictures joins them then.
    // The first starts the others, so the caller pays for one thread only.
    // Where no thread can be started, Take decodes them all itself.
    const size_t nHelpers =
        std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 4, m_ids.size()});
    try {
        m_helper = std::thread([this, nHelpers] {
            std::vector<std::thread> others;
            try {
                for (size_t k = 1; k < nHelpers; ++k)
                    others.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
            }
            Work();
            for (std::thread& t : others)
                t.join();
        });
    } catch (const std::system_error&) {
    }
}

CBitmapLoad::~CBitmapLoad() {
    for (HBITMAP h : Take())
        DeleteObject(h);
}

void CBitmapLoad::Work() {
    for (size_t i; (i = m_next++) < m_ids.size();)
        m_pictures[i] = m_hLib->LoadBitmap(m_ids[i], m_scale);
}

std::vector<HBITMAP> CBitmapLoad::Take() {
    if (m_hLib)
        Work();
    if (m_helper.joinable())
        m_helper.join();
    std::vector<HBITMAP> pictures(m_pictures.size(), nullptr);
    pictures.swap(m_pictures);
    return pictures;
}

void FreeLibrary(HMODULE hLib) {
    delete hLib;
}

std::vector<uint8_t> SerializeCardLibrary(const std::vector<CCardPicture>& pictures,
                                          uint32_t version) {
    std::vector<const CCardPicture*> kept;
    for (const CCardPicture& p : pictures)
        if (version == kCardLibVersion || (version == kCardLibVersion1 && p.scale == CScale(1)) ||
            (version == kCardLibVersion2 && p.scale.IsWhole()))
            kept.push_back(&p);
    std::vector<std::vector<uint8_t>> bodies;
    for (const CCardPicture* p : kept) {
        std::vector<uint8_t> pixels;
        pixels.reserve(size_t(p->image.Width()) * size_t(p->image.Height()) * 4);
        for (int y = 0; y < p->image.Height(); ++y)
            for (int x = 0; x < p->image.Width(); ++x)
                PutU32(pixels, p->image.At(x, y));
        if (version != kCardLibVersion1) {
            uLongf packed = compressBound(uLong(pixels.size()));
            std::vector<uint8_t> z(packed);
            compress2(z.data(), &packed, pixels.data(), uLong(pixels.size()), Z_BEST_COMPRESSION);
            z.resize(packed);
            pixels = std::move(z);
        }
        bodies.push_back(std::move(pixels));
    }
    std::vector<uint8_t> out(kCardLibMagic, kCardLibMagic + 8);
    PutU32(out, version);
    PutU32(out, uint32_t(kept.size()));
    size_t off = 16 + kept.size() * (version == kCardLibVersion1 ? 16 : 24);
    for (size_t i = 0; i < kept.size(); ++i) {
        PutU32(out, kept[i]->id);
        if (version != kCardLibVersion1)
            PutU32(out, uint32_t(version == kCardLibVersion2 ? kept[i]->scale.Quarters() / 4
                                                             : kept[i]->scale.Quarters()));
        PutU32(out, uint32_t(kept[i]->image.Width()));
        PutU32(out, uint32_t(kept[i]->image.Height()));
        PutU32(out, uint32_t(off));
        if (version != kCardLibVersion1)
            PutU32(out, uint32_t(bodies[i].size()));
        off += bodies[i].size();
    }
    for (const std::vector<uint8_t>& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}
