// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon at every size: two fanned cards, a heart and a spade, on a
// green tile. The small sizes are drawn pixel by pixel; from 48 pixels up the
// picture is drawn from outlines, the tile's edge set on whole pixels.
#include "icons.h"

#include "suits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstring>

namespace {

const QColor kFeltTop(0x23, 0xA0, 0x3C);
const QColor kFeltBottom(0x0A, 0x66, 0x1E);
const QColor kTileEdge(0x06, 0x4A, 0x14);
const QColor kCardEdge(0x20, 0x20, 0x20);

// The small sizes, hand-set on the pixel grid: scaled down, the outlines of
// the big picture would blur into grey. '.' is clear, 'o' the tile's edge,
// 'g' felt, 'd' a card's shadow on the felt, 'k' a card's edge, 'w' white,
// 'r' the heart, 'b' the spade, 'q' half edge and half white where an edge
// steps.
struct CPixelIcon {
    int size;
    const char* rows;
};

constexpr CPixelIcon kPixelIcons[] = {
    {16, "..oooooooooooo.."
         ".oggggggggggggo."
         "oggggggggggggggo"
         "oggggggkkkkggggo"
         "ogggkkkkwwwkkkgo"
         "ogkkwwwkwwwwwkgo"
         "ogkrwrwkwwbwwkdo"
         "ogkrrrwkwbbbwkdo"
         "ogkwrwkwwbbbwkdo"
         "ogkwwwkwwwbwkddo"
         "oggkwwkwwbbbkdgo"
         "oggkwwkkkwwwkdgo"
         "ogggkkkdkkkkkdgo"
         "oggggddggddddggo"
         ".oggggggggggggo."
         "..oooooooooooo.."},
    {24, "........................"
         "...oooooooooooooooooo..."
         "..oggggggggggggggggggo.."
         ".oggggggggggggggggggggo."
         ".oggggggggggggggggggggo."
         ".ogggggkkkkkkkkkkkggggo."
         ".ogkkkkwwwkwwwwwwwkkggo."
         ".ogkwwwwwwkwwwwwwwwwkgo."
         ".ogkwrrwrrkwwwwbwwwwkgo."
         ".ogkwrrrrrkwwwbbbwwwkgo."
         ".ogkwrrrrrkwwbbbbbwkdgo."
         ".oggkwrrrkwwwbbbbbwkdgo."
         ".oggkwwrwkwwwwwbwwwkggo."
         ".oggkwwwwkwwwwbbbwwkggo."
         ".oggkwwwwkwwwwwwwwwkggo."
         ".ogggkwwwkwwwwwwwwkdggo."
         ".ogggkwwwkwwwwwwwwkdggo."
         ".ogggkwwwkkkwwwwwwkdggo."
         ".ogggkwwwwqkkkkkkkkgggo."
         ".oggggkkkkddgggddddgggo."
         ".oggggddggggggggggggggo."
         "..oggggggggggggggggggo.."
         "...oooooooooooooooooo..."
         "........................"},
    {32, "................................"
         "....oooooooooooooooooooooooo...."
         "...ooggggggggggggggggggggggoo..."
         "..oggggggggggggggggggggggggggo.."
         ".ooggggggggggggggggggggggggggoo."
         ".oggggggggggggggggggggggggggggo."
         ".ogggggggggggkkkkkkkkkggggggggo."
         ".ogggggggkkkkwqwwwwwwwkkkkkgggo."
         ".ogggkkkkwwwwwkwwwwwwwwwwwkkggo."
         ".oggkwwwwwwwwwkwwwwwwwwwwwwkdgo."
         ".oggkwwwwwwwwwkwwwwwwwwwwwwkggo."
         ".oggkwwwwwwwwkwwwwwwwwwwwwwkggo."
         ".oggkwwwwwwwwkwwwwwbwwwwwwkdggo."
         ".oggkwwwwwwwwkwwwwbbbwwwwwkdggo."
         ".ogggkwrrwrrwkwwwbbbbbwwwwkdggo."
         ".ogggkwrrrrrwkwwbbbbbbbwwwkdggo."
         ".ogggkwrrrrrwkwwbbbbbbbwwwkgggo."
         ".ogggkwwrrrwkwwwwbwbwbwwwwkgggo."
         ".oggggkwwrwwkwwwwwbbbwwwwkdgggo."
         ".oggggkwwwwwkwwwwwwwwwwwwkdgggo."
         ".oggggkwwwwwkwwwwwwwwwwwwkdgggo."
         ".oggggkwwwwwkwwwwwwwwwwwwkggggo."
         ".ogggggkwwwkkwwwwwwwwwwwwkggggo."
         ".ogggggkwwwwkqwwwwwwwwwwkdggggo."
         ".ogggggkwwwwwwqkkkkkwwwwkdggggo."
         ".ogggggkkwwkkkkdddddkkkkkdggggo."
         ".oggggggkkkdddgggggggggddgggggo."
         ".oogggggddgggggggggggggggggggoo."
         "..oggggggggggggggggggggggggggo.."
         "...ooggggggggggggggggggggggoo..."
         "....oooooooooooooooooooooooo...."
         "................................"},
};

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage PixelIcon(const CPixelIcon& icon) {
    QImage image(icon.size, icon.size, QImage::Format_ARGB32);
    image.fill(0);
    for (int y = 0; y < icon.size; ++y) {
        // The felt darkens downwards as the big picture's does.
        const QColor felt = Mix(kFeltTop, kFeltBottom, (y + 0.5) / icon.size);
        for (int x = 0; x < icon.size; ++x) {
            QColor c;
            switch (icon.rows[y * icon.size + x]) {
            case 'o':
                c = kTileEdge;
                break;
            case 'g':
                c = felt;
                break;
            case 'd':
                c = Mix(felt, Qt::black, 70 / 255.0);
                break;
            case 'k':
                c = kCardEdge;
                break;
            case 'w':
                c = Qt::white;
                break;
            case 'q':
                c = Mix(kCardEdge, Qt::white, 0.5);
                break;
            case 'r':
                c = SuitColor(ESuit::Hearts);
                break;
            case 'b':
                c = SuitColor(ESuit::Spades);
                break;
            default:
                continue;
            }
            image.setPixel(x, y, c.rgba());
        }
    }
    return image;
}

// One card of the fan on the 256 grid: its centre, tilt and suit.
void DrawFanCard(QPainter& p, QPointF centre, double angle, ESuit suit) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF card(-56, -76, 112, 152);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(card.translated(4, 5), 11, 11);
    p.setPen(QPen(kCardEdge, 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 11, 11);
    const QColor ink = SuitColor(suit);
    p.translate(0, 4);
    p.fillPath(SuitPath(suit, 70), ink);
    p.fillPath(SuitPath(suit, 24).translated(-36, -54), ink);
    p.fillPath(SuitPath(suit, 24).translated(36, 46), ink);
    p.restore();
}

// The tile and the fan from outlines. The tile's edge is a whole number of
// pixels wide and lies on whole pixels, so it stays crisp at every size.
QImage IconTile(int nSize) {
    QImage icon(nSize, nSize, QImage::Format_ARGB32);
    icon.fill(0);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const double edge = std::max(1, qRound(nSize * 4 / 256.0));
    const double inset = qRound(nSize * 8 / 256.0);
    const double radius = nSize * 44 / 256.0;
    QLinearGradient felt(0, inset, 0, nSize - inset);
    felt.setColorAt(0, kFeltTop);
    felt.setColorAt(1, kFeltBottom);
    p.setPen(QPen(kTileEdge, edge));
    p.setBrush(felt);
    const double half = edge / 2;
    p.drawRoundedRect(
        QRectF(inset + half, inset + half, nSize - 2 * inset - edge, nSize - 2 * inset - edge),
        radius, radius);
    p.scale(nSize / 256.0, nSize / 256.0);
    DrawFanCard(p, QPointF(98, 132), -14, ESuit::Hearts);
    DrawFanCard(p, QPointF(158, 126), 10, ESuit::Spades);
    return icon;
}

} // namespace

QImage DrawIcon(int nSize) {
    for (const CPixelIcon& icon : kPixelIcons)
        if (icon.size == nSize)
            return PixelIcon(icon);
    return IconTile(nSize);
}
