// The program icon: pixel-drawn suit symbols at the two small sizes, and two
// fanned cards on a green tile from 48 pixels up.
#include "icons.h"

#include "suits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Hand-set pixel masks, '#' inked and '+' half inked: at 16 and 32 pixels a
// drawn outline would only blur.
struct CGlyph {
    int w;
    int h;
    const char* rows;
};

constexpr CGlyph kSmall[4] = {
    {7, 6, // hearts
     ".##.##."
     "#######"
     "+#####+"
     ".+###+."
     "..+#+.."
     "...+..."},
    {7, 6, // spades
     "...#..."
     "..###.."
     ".#####."
     "#######"
     ".#+#+#."
     "..###.."},
    {7, 6, // diamonds
     "...#..."
     "..###.."
     ".#####."
     "..###.."
     "...#..."
     "......."},
    {7, 6, // clubs
     "..+#+.."
     "..###.."
     "+#+#+#+"
     "#######"
     "+#+#+#+"
     "..###.."},
};

constexpr CGlyph kMedium[4] = {
    {7, 7, // hearts
     ".##.##."
     "#######"
     "#######"
     "+#####+"
     ".+###+."
     "..+#+.."
     "...#..."},
    {7, 7, // spades
     "...#..."
     "..###.."
     ".#####."
     "#######"
     "#######"
     ".#+#+#."
     "..###.."},
    {7, 7, // diamonds
     "...#..."
     "..###.."
     ".+###+."
     "+#####+"
     ".+###+."
     "..###.."
     "...#..."},
    {7, 7, // clubs
     "..+#+.."
     "..###.."
     "+#+#+#+"
     "#######"
     "+#+#+#+"
     "...#..."
     "..###.."},
};

// Puts a mask centred in a cell of the given width, top at y.
void Stamp(QImage& image, const CGlyph& g, int cellX, int cellW, int y, QRgb ink) {
    const int x0 = cellX + (cellW - g.w) / 2;
    for (int r = 0; r < g.h; ++r)
        for (int c = 0; c < g.w; ++c)
            if (g.rows[r * g.w + c] == '#')
                image.setPixel(x0 + c, y + r, ink);
            else if (g.rows[r * g.w + c] == '+')
                image.setPixel(x0 + c, y + r, (ink & 0x00FFFFFFu) | 0x80000000u);
}

QRgb Ink(ESuit suit) {
    return SuitColor(suit).rgba();
}

// Diamond and spade above, club and heart below.
QImage Icon16() {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(0);
    const struct {
        ESuit suit;
        int x;
        int y;
    } quads[4] = {{ESuit::Diamonds, 0, 0},
                  {ESuit::Spades, 9, 0},
                  {ESuit::Clubs, 0, 9},
                  {ESuit::Hearts, 9, 9}};
    for (const auto& q : quads)
        Stamp(icon, kMedium[int(q.suit)], q.x, 7, q.y, Ink(q.suit));
    return icon;
}

// Four columns of five: hearts and diamonds in red, spades and clubs in black.
QImage Icon32() {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(0);
    const ESuit columns[4] = {ESuit::Hearts, ESuit::Diamonds, ESuit::Spades, ESuit::Clubs};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            Stamp(icon, kSmall[int(columns[c])], c * 8, 8, 1 + r * 6, Ink(columns[c]));
    return icon;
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
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 11, 11);
    const QColor ink = SuitColor(suit);
    p.translate(0, 4);
    p.fillPath(SuitPath(suit, 70), ink);
    p.fillPath(SuitPath(suit, 24).translated(-36, -54), ink);
    p.fillPath(SuitPath(suit, 24).translated(36, 46), ink);
    p.restore();
}

// The tile and the fan, drawn on the 256 grid and scaled to the size.
QImage IconTile(int nSize) {
    QImage icon(nSize, nSize, QImage::Format_ARGB32);
    icon.fill(0);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(nSize / 256.0, nSize / 256.0);
    QLinearGradient felt(0, 8, 0, 248);
    felt.setColorAt(0, QColor(0x23, 0xA0, 0x3C));
    felt.setColorAt(1, QColor(0x0A, 0x66, 0x1E));
    p.setPen(QPen(QColor(0x06, 0x4A, 0x14), 4));
    p.setBrush(felt);
    p.drawRoundedRect(QRectF(10, 10, 236, 236), 44, 44);
    DrawFanCard(p, QPointF(98, 132), -14, ESuit::Hearts);
    DrawFanCard(p, QPointF(158, 126), 10, ESuit::Spades);
    return icon;
}

} // namespace

QImage DrawIcon(int nSize) {
    if (nSize <= 16)
        return Icon16();
    if (nSize <= 32)
        return Icon32();
    return IconTile(nSize);
}
