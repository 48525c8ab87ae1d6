// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the card image library: any bytes go through the parser and the picture lookup at
// every scale.
#include "platform/cardlib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCardLibrary lib;
    if (!lib.Parse(std::vector<uint8_t>(data, data + size)))
        return 0;
    // The ids the game asks for (a face, the first and last back), one just
    // outside, and the id of the first picture, which is surely present.
    std::vector<uint32_t> ids = {1, 52, 53, 54, 65, 66, 0, 0xFFFFFFFFu};
    if (size >= 20)
        ids.push_back(uint32_t(data[16]) | uint32_t(data[17]) << 8 | uint32_t(data[18]) << 16 |
                      uint32_t(data[19]) << 24);
    for (uint32_t id : ids) {
        for (int scale = kMinCardScale; scale <= kMaxCardScale; ++scale) {
            HBITMAP bmp = lib.LoadBitmap(id, scale);
            if (!bmp)
                continue;
            // Every picture handed out is a whole card at the scale, whatever
            // the file said.
            if (bmp->Width() != kCardWidth * scale || bmp->Height() != kCardHeight * scale)
                std::abort();
            // Touch every pixel, so a picture built from the wrong memory shows.
            uint32_t sum = 0;
            for (int y = 0; y < bmp->Height(); ++y)
                for (int x = 0; x < bmp->Width(); ++x)
                    sum += bmp->At(x, y);
            DeleteObject(bmp);
            if (sum == 1)
                return 1; // keeps the sum from being optimised away
        }
    }
    return 0;
}
