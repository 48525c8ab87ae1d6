// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Suit symbols as vector shapes, and the inks the deck is printed with.
#include "suits.h"

#include <QPainter>
#include <QTransform>

namespace {

// Each shape lies on the 100 x 100 grid, centred on (50, 50).
QPainterPath HeartGrid() {
    QPainterPath p;
    // Runs from the bottom tip round the left lobe, then mirrors it with x turned into 100 - x.
    // The ink spans y 4 to 96, so a heart comes out at 92 % of the height asked for.
    p.moveTo(50, 96);
    p.cubicTo(38, 78, 2, 62, 2, 32);
    p.cubicTo(2, 13, 14, 4, 27, 4);
    p.cubicTo(39, 4, 47, 12, 50, 22);
    p.cubicTo(53, 12, 61, 4, 73, 4);
    p.cubicTo(86, 4, 98, 13, 98, 32);
    p.cubicTo(98, 62, 62, 78, 50, 96);
    p.closeSubpath();
    return p;
}

QPainterPath DiamondGrid() {
    QPainterPath p;
    p.moveTo(50, 0);
    // The control points lie slightly inside the straight edges, so the sides curve inwards. The
    // shape is the full 100 tall but only 76 wide.
    p.quadTo(67, 27, 88, 50);
    p.quadTo(67, 73, 50, 100);
    p.quadTo(33, 73, 12, 50);
    p.quadTo(33, 27, 50, 0);
    p.closeSubpath();
    return p;
}

QPainterPath SpadeGrid() {
    QPainterPath p;
    p.moveTo(50, 0);
    p.cubicTo(62, 22, 98, 38, 98, 62);
    p.cubicTo(98, 77, 88, 86, 75, 86);
    p.cubicTo(65, 86, 57, 81, 53, 73);
    // From the right lobe's inner end the outline runs down the stem, across the foot and up the
    // other side, so the spade is one path with no overlaps.
    p.cubicTo(54, 86, 60, 95, 70, 100);
    p.lineTo(30, 100);
    p.cubicTo(40, 95, 46, 86, 47, 73);
    p.cubicTo(43, 81, 35, 86, 25, 86);
    p.cubicTo(12, 86, 2, 77, 2, 62);
    p.cubicTo(2, 38, 38, 22, 50, 0);
    p.closeSubpath();
    return p;
}

QPainterPath ClubGrid() {
    // Three leaves and a flared stem, joined into one outline so that edges
    // never double up where the parts overlap.
    QPainterPath leaves;
    // The lower leaves are 50 apart with a diameter of 46, so they don't touch; the core below
    // fills the middle between all three.
    leaves.addEllipse(QPointF(50, 25), 23, 23);
    leaves.addEllipse(QPointF(25, 61), 23, 23);
    leaves.addEllipse(QPointF(75, 61), 23, 23);
    QPainterPath core;
    core.addRect(38, 34, 24, 30);
    QPainterPath stem;
    // The stem starts at y = 60, inside the core that ends at 64, so the union leaves no seam.
    stem.moveTo(46, 60);
    stem.lineTo(54, 60);
    stem.cubicTo(55, 80, 60, 94, 70, 100);
    stem.lineTo(30, 100);
    stem.cubicTo(40, 94, 45, 80, 46, 60);
    stem.closeSubpath();
    // Paths fill by the odd-even rule unless told otherwise, so parts merely added together would
    // show holes where they overlap.
    return leaves.united(core).united(stem);
}

} // namespace

bool IsRed(ESuit suit) {
    return suit == ESuit::Hearts || suit == ESuit::Diamonds;
}

QColor SuitColor(ESuit suit) {
    return IsRed(suit) ? QColor(0xC8, 0x10, 0x2E) : QColor(0x14, 0x14, 0x18);
}

QPainterPath SuitPath(ESuit suit, double height) {
    QPainterPath grid;
    switch (suit) {
    case ESuit::Hearts:
        grid = HeartGrid();
        break;
    case ESuit::Spades:
        grid = SpadeGrid();
        break;
    case ESuit::Diamonds:
        grid = DiamondGrid();
        break;
    case ESuit::Clubs:
        grid = ClubGrid();
        break;
    }
    QTransform t;
    t.scale(height / 100.0, height / 100.0);
    // Qt applies the later call to the points first, so the grid is centred before it is scaled.
    // At height 20 the spade's tip (50, 0) goes to (0, -50), then (0, -10).
    t.translate(-50, -50);
    return t.map(grid);
}

void DrawSuit(QPainter& painter, ESuit suit, QPointF centre, double height, const QColor& color,
              bool bUpsideDown) {
    // Saved and restored so that the caller's transform is unchanged for the next symbol.
    painter.save();
    // Moving the origin first makes the half turn go round the symbol's own centre, so it stays in
    // place.
    painter.translate(centre);
    if (bUpsideDown)
        painter.rotate(180);
    painter.fillPath(SuitPath(suit, height), color);
    painter.restore();
}
