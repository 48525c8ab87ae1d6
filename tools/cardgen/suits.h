// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Suit symbols as vector shapes, and the inks the deck is printed with.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

enum class ESuit { Hearts, Spades, Diamonds, Clubs };

bool IsRed(ESuit suit);
// Deep red or near-black, as printed on the faces.
QColor SuitColor(ESuit suit);

// The suit's outline centred on (0, 0), scaled to the given height. All four
// are drawn on a 100 x 100 design grid; the icon's SVG uses the same numbers.
QPainterPath SuitPath(ESuit suit, double height);

// Fills a suit symbol centred on the point; upside down for the lower half of
// a face, as on printed cards.
void DrawSuit(QPainter& painter, ESuit suit, QPointF centre, double height, const QColor& color,
              bool bUpsideDown = false);
