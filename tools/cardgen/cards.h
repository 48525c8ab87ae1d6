// Drawing of the card faces and backs at the size the game shows them.
#pragma once

#include "suits.h"

#include <QImage>

constexpr int kBackDesigns = 12;

// A face, rank 1 (Ace) to 13 (King), as an opaque 71 x 96 picture.
QImage DrawFace(ESuit suit, int nRank);
// One of the back designs, 0 to kBackDesigns - 1, as an opaque 71 x 96 picture.
QImage DrawBack(int nDesign);

// True for the twelve corner pixels the game keeps from what lies beneath.
bool IsCornerPixel(int x, int y);
