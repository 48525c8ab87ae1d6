// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The blank card every face and back starts from, and its outline.
#pragma once

#include <QImage>
#include <QPointF>

// The centre of the card; a face turns about it to draw its lower half.
constexpr QPointF kCardCentre(71 / 2.0, 96 / 2.0);

// A white picture of 71 x 96 card pixels at a whole scale, each card pixel
// scale x scale picture pixels.
QImage NewCardImage(int scale);
// Sets the one-card-pixel outline whose corners are cut by the twelve corner
// pixels, and paints those pixels white. Call after all other drawing.
void FinishOutline(QImage& card, int scale);
