// The card image library: a data file of pictures looked up by integer id.
#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

// File layout, all integers 32-bit little-endian:
//   "ORVCARDS" (8 bytes), version (1), count
//   count entries: id, width, height, offset of the pixels from the file start
//   pixels: width * height values 0xAARRGGBB, rows top to bottom
// The file holds only pictures; nothing in it is ever run.
constexpr char kCardLibMagic[8] = {'O', 'R', 'V', 'C', 'A', 'R', 'D', 'S'};
constexpr uint32_t kCardLibVersion = 1;
constexpr int kCardWidth = 71;
constexpr int kCardHeight = 96;
// The file name the game asks for.
constexpr const char* kCardLibName = "orvane-cards.dat";

struct CCardPicture {
    uint32_t id = 0;
    CSurface image;
};

class CCardLibrary {
public:
    // Takes a library held in memory; false when the data is not one. The
    // pictures stay in the file's own bytes until one is asked for.
    bool Parse(std::vector<uint8_t> data);
    // A new picture for the id at a whole device scale (1 to 3): 71 x 96
    // pixels times the scale, cropped or padded with white; null when the
    // library has none. A library without art at that scale gives its 1x
    // picture with each pixel repeated. The caller owns it (DeleteObject).
    HBITMAP LoadBitmap(uint32_t id, int scale = 1) const;
    size_t Count() const { return m_entries.size(); }

private:
    struct CEntry {
        uint32_t id, w, h;
        size_t off;
    };
    std::vector<CEntry> m_entries;
    std::vector<uint8_t> m_data;
};

using HMODULE = CCardLibrary*;

// Loads the library by file name from the folder of the executable, then from
// the installed data folder; never from the current directory. Null if no
// readable, well-formed library is found.
HMODULE LoadLibrary(const char* name);
HBITMAP LoadBitmap(HMODULE hLib, uint32_t id, int scale = 1);
// The device scales the library can hand pictures out at.
constexpr int kMinCardScale = 1;
constexpr int kMaxCardScale = 3;
void FreeLibrary(HMODULE hLib);

// Folders searched by LoadLibrary, in order.
std::vector<std::string> CardLibrarySearchPath();

// Serialises pictures into the file layout above (for the art generator).
std::vector<uint8_t> SerializeCardLibrary(const std::vector<CCardPicture>& pictures);
