// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The blank card every face and back starts from, and its outline.
#pragma once

#include "platform/raster.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>

// The centre of the card; a face turns about it to draw its lower half.
constexpr QPointF kCardCentre(71 / 2.0, 96 / 2.0);

// A white picture of 71 x 96 card pixels at a scale, each card pixel a block
// of picture pixels as the game places them (PictureBlockStart).
QImage NewCardImage(CScale scale);
// Maps card pixels onto the picture: the scale, and across a fractional
// scale's rounded-up width the little more that keeps both sides alike.
void ScaleToCard(QPainter& p, const QImage& card);
// The card pixel that holds picture pixel (px, py).
QPoint CardPixelAt(const QImage& card, CScale scale, int px, int py);
// Sets the one-card-pixel outline whose corners are cut by the twelve corner
// pixels, and paints those pixels white. Call after all other drawing.
void FinishOutline(QImage& card, CScale scale);
