// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the card faces and backs at each whole scale the game shows them.
#pragma once

#include "suits.h"

#include <QImage>

constexpr int kBackDesigns = 12;

// Whole device scales the art is drawn at: 71 x 96 pictures times the scale.
constexpr int kArtScales[] = {1, 2, 3};

// A face, rank 1 (Ace) to 13 (King), as an opaque picture at the scale.
QImage DrawFace(ESuit suit, int nRank, int scale);
// One of the back designs, 0 to kBackDesigns - 1, as an opaque picture at the
// scale.
QImage DrawBack(int nDesign, int scale);

// True for the twelve corner pixels (in card pixels) the game keeps from what
// lies beneath.
bool IsCornerPixel(int x, int y);
