// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the card faces and backs at each whole scale the game shows them.
#pragma once

#include "platform/raster.h"
#include "suits.h"

#include <QImage>

constexpr int kBackDesigns = 12;

// Device scales the art is drawn at, every quarter step from 1 to 3: pictures
// of the card picture size at each (CardPictureWidth, CardPictureHeight).
constexpr CScale kArtScales[] = {
    CScale::FromQuarters(4),  CScale::FromQuarters(5),  CScale::FromQuarters(6),
    CScale::FromQuarters(7),  CScale::FromQuarters(8),  CScale::FromQuarters(9),
    CScale::FromQuarters(10), CScale::FromQuarters(11), CScale::FromQuarters(12)};

// A face, rank 1 (Ace) to 13 (King), as an opaque picture at the scale.
QImage DrawFace(ESuit suit, int nRank, CScale scale);
// One of the back designs, 0 to kBackDesigns - 1, as an opaque picture at the
// scale.
QImage DrawBack(int nDesign, CScale scale);

// True for the twelve corner pixels (in card pixels) the game keeps from what
// lies beneath.
bool IsCornerPixel(int x, int y);
