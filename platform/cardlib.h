// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The card image library: a data file of pictures looked up by integer id.
#pragma once

#include "raster.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// File layout, all integers 32-bit little-endian:
//   "ORVCARDS" (8 bytes), version, count
// Version 1, the 1x pictures as they are:
//   count entries: id, width, height, offset of the pixels from the file start
//   pixels: width * height values 0xAARRGGBB, rows top to bottom
// Version 2, pictures drawn for each whole device scale, compressed:
//   count entries: id, scale, width, height, offset, size
//   at the offset, size bytes of one zlib stream holding the picture's pixels
//   as in version 1
// Version 3, as version 2 with the scale in quarters (4 is 1x, 6 is 1.5x),
//   so pictures drawn for fractional scales have their own entries
// The file holds only pictures; nothing in it is ever run.
constexpr char kCardLibMagic[8] = {'O', 'R', 'V', 'C', 'A', 'R', 'D', 'S'};
constexpr uint32_t kCardLibVersion1 = 1;
constexpr uint32_t kCardLibVersion2 = 2;
constexpr uint32_t kCardLibVersion = 3;
constexpr int kCardWidth = 71;
constexpr int kCardHeight = 96;
// The file name the game asks for.
constexpr const char* kCardLibName = "orvane-cards.dat";

// The device scales the library can hand pictures out at: every quarter
// step from 1 to 3.
constexpr int kMinCardScale = 1;
constexpr int kMaxCardScale = 3;
// The nearest scale the library has pictures for.
constexpr CScale CardScale(CScale s) {
    return CScale::FromQuarters(s.Quarters() > 4 * kMaxCardScale ? 4 * kMaxCardScale
                                                                 : s.Quarters());
}
// A card picture's device size at a scale: the widest its blocks can run.
constexpr int CardPictureWidth(CScale s) {
    return s.Span(kCardWidth);
}
constexpr int CardPictureHeight(CScale s) {
    return s.Span(kCardHeight);
}

struct CCardPicture {
    uint32_t id = 0;
    CSurface image;
    // The device scale the picture was drawn for.
    CScale scale;
};

class CCardLibrary {
public:
    CCardLibrary() = default;
    CCardLibrary(const CCardLibrary&) = delete;
    CCardLibrary& operator=(const CCardLibrary&) = delete;
    ~CCardLibrary();

    // Takes a library held in memory; false when the data is not one.
    bool Parse(std::vector<uint8_t> data);
    // Takes an open library file, which it closes; false when the file is not
    // one. Only the list of pictures is read now: a picture's pixels are read
    // from the file when it is asked for, and none of its bytes are kept.
    bool Open(int fd);
    // A new picture for the id at a device scale (1 to 3, in quarter steps):
    // a surface of that scale, CardPictureWidth x CardPictureHeight, cropped
    // or padded with white. Where the art at a whole scale is missing or its
    // pixels are damaged, the 1x picture with each pixel repeated; null when
    // there is no whole 1x picture either, or the art at a fractional scale
    // is missing or damaged (the 1x art is never resampled to a fractional
    // scale: the card shows blank). The caller owns it (DeleteObject).
    HBITMAP LoadBitmap(uint32_t id, CScale scale = 1) const;
    size_t Count() const { return m_entries.size(); }

private:
    struct CEntry {
        uint32_t id, scale, w, h;
        uint64_t off, size;
    };
    bool ReadIndex();
    bool ReadAt(uint64_t off, void* dst, size_t n) const;
    // The scale in quarters.
    const CEntry* Find(uint32_t id, int nQuarters) const;
    HBITMAP Decode(const CEntry& e) const;
    // Inflates a compressed picture into out, its top-left corner at out's;
    // rows or parts of rows beyond out pass through row. False when the
    // stream is damaged or does not hold exactly the picture's rows.
    bool Inflate(const CEntry& e, CSurface& out, std::vector<uint8_t>& row) const;
    void Clear();

    std::vector<CEntry> m_entries;
    uint32_t m_version = 0;
    // Where the bytes come from: the data given to Parse, or the file.
    std::vector<uint8_t> m_data;
    int m_fd = -1;
    uint64_t m_size = 0;
};

using HMODULE = CCardLibrary*;

// Loads the library by file name from the folder of the executable, then from
// the installed data folder; never from the current directory. Null if no
// readable, well-formed library is found.
HMODULE LoadLibrary(const char* name);
HBITMAP LoadBitmap(HMODULE hLib, uint32_t id, CScale scale = 1);
// The pictures of these ids at a scale, in order, each as LoadBitmap gives
// it. Each is a read and an inflate of its own, so a few threads decode them
// side by side.
std::vector<HBITMAP> LoadBitmaps(HMODULE hLib, const std::vector<uint32_t>& ids, CScale scale);

// LoadBitmaps begun on helper threads while the caller goes on: the game
// builds its window meanwhile. The library must stay open until Take has
// returned or the load is destroyed.
class CBitmapLoad {
public:
    CBitmapLoad(HMODULE hLib, std::vector<uint32_t> ids, CScale scale);
    // Waits, and frees every picture never taken.
    ~CBitmapLoad();
    CBitmapLoad(const CBitmapLoad&) = delete;
    CBitmapLoad& operator=(const CBitmapLoad&) = delete;

    const std::vector<uint32_t>& Ids() const { return m_ids; }
    CScale Scale() const { return m_scale; }
    // The pictures, in the order of the ids, once all are decoded; the
    // calling thread decodes beside the helpers rather than wait idle. The
    // caller owns them; a second call gives nulls.
    std::vector<HBITMAP> Take();

private:
    void Work();

    HMODULE m_hLib;
    std::vector<uint32_t> m_ids;
    CScale m_scale;
    std::vector<HBITMAP> m_pictures;
    std::atomic<size_t> m_next{0};
    std::thread m_helper;
};
void FreeLibrary(HMODULE hLib);

// Folders searched by LoadLibrary, in order.
std::vector<std::string> CardLibrarySearchPath();

// Serialises pictures into the file layout above (for the art generator).
// Version 1 holds 1x pictures only and leaves the others out; version 2
// whole scales only.
std::vector<uint8_t> SerializeCardLibrary(const std::vector<CCardPicture>& pictures,
                                          uint32_t version = kCardLibVersion);
