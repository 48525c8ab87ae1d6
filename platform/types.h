// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Basic value types shared by every layer: widths, rectangles, points.
#pragma once

#include <cstdint>

using BOOL = int32_t;
using WORD = uint16_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using COLORREF = uint32_t; // a pixel value as the raster stores it: 0xAARRGGBB

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque colour from its components, in the raster's pixel format.
constexpr COLORREF RGB(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
           uint32_t(b & 0xFF);
}

// A rectangle whose right and bottom edges are exclusive.
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;
    CPoint() = default;
    CPoint(int32_t nx, int32_t ny) : x(nx), y(ny) {}
    bool operator==(const CPoint&) const = default;
};

inline void SetRect(RECT* r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    *r = RECT{l, t, rt, b};
}
inline void SetRectEmpty(RECT* r) {
    *r = RECT{};
}
inline BOOL IsRectEmpty(const RECT* r) {
    return r->left >= r->right || r->top >= r->bottom;
}

// Writes the common part of two rectangles; nonzero when it is not empty.
// Rectangles that only share an edge do not intersect.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right,
           a->bottom < b->bottom ? a->bottom : b->bottom};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}
