// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve card backs: a white border round a patterned field.
#include "cardframe.h"
#include "cards.h"
#include "platform/cardlib.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace {

// The patterned field inside the three-pixel white border.
const QRectF kField(4, 4, 63, 88);
constexpr double kPi = 3.14159265358979323846;

QColor Rgb(unsigned v) {
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Fills single picture pixels of the field; for patterns that must stay
// crisp. The colour function gets picture pixel coordinates.
template <class F> void EachPixel(QPainter& p, CScale scale, F colorAt) {
    const int w = CardPictureWidth(scale), h = CardPictureHeight(scale);
    const int l = int(kField.left()), t = int(kField.top());
    const int r = int(kField.right()) - 1, b = int(kField.bottom()) - 1;
    p.save();
    p.resetTransform();
    for (int y = PictureBlockStart(t, kCardHeight, h, scale);
         y < PictureBlockEnd(b, kCardHeight, h, scale); ++y)
        for (int x = PictureBlockStart(l, kCardWidth, w, scale);
             x < PictureBlockEnd(r, kCardWidth, w, scale); ++x)
            p.fillRect(QRect(x, y, 1, 1), colorAt(x, y));
    p.restore();
}

// A diagonal lattice of one-card-pixel lines with a bead in every cell. The
// lines run along picture pixel diagonals, each as wide as a card pixel
// (rounded down at a fractional scale, so every line is alike); the bead
// and the four dots round it are whole card pixels.
void Crosshatch(QPainter& p, CScale scale) {
    const QColor ground = Rgb(0x1C3A7A), line = Rgb(0x6F92DA), bead = Rgb(0xDCE6FF);
    const int q = scale.Quarters(), w = CardPictureWidth(scale), h = CardPictureHeight(scale);
    // Eight card pixels are a whole number of picture pixels at every quarter step.
    const int cx = scale.Device(35), cy = scale.Device(48), period = 2 * q;
    EachPixel(p, scale, [&](int x, int y) {
        const int u = ((x - cx) + (y - cy) + 100 * period) % period * 4 / q;
        const int v = ((x - cx) - (y - cy) + 100 * period) % period * 4 / q;
        if (u == 0 || v == 0)
            return line;
        const int bx = PictureLogical(x, kCardWidth, w, scale);
        const int by = PictureLogical(y, kCardHeight, h, scale);
        const int du = std::abs(((bx - 35) + (by - 48) + 800) % 8 - 4);
        const int dv = std::abs(((bx - 35) - (by - 48) + 800) % 8 - 4);
        if (du + dv == 0)
            return bead;
        return du == 1 && dv == 1 ? line : ground;
    });
}

// Broad red and cream stripes at forty-five degrees.
void Stripes(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0xF3E6D0));
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xB22234));
    for (int k = -100; k <= 100; k += 8) {
        QPolygonF band;
        band << QPointF(k, 0) << QPointF(k + 4, 0) << QPointF(k + 104, 100)
             << QPointF(k + 100, 100);
        p.drawPolygon(band);
    }
}

// Gingham: crossed translucent bands give three tones of green.
void Gingham(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0xF4FAF4));
    const QColor band(0x1E, 0x7B, 0x3A, 140);
    for (int x = 4; x < 67; x += 8)
        p.fillRect(QRectF(x, 4, 4, 88), band);
    for (int y = 4; y < 92; y += 8)
        p.fillRect(QRectF(4, y, 63, 4), band);
}

// Polka dots in staggered rows.
void Dots(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0x5B2A86));
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xE2C8F5));
    for (int row = 0; row < 13; ++row)
        for (int col = -1; col < 10; ++col)
            p.drawEllipse(QPointF(5.5 + col * 8 + (row % 2) * 4, 6 + row * 7.5), 2.2, 2.2);
}

// Rows of rolling waves.
void Waves(QPainter& p, CScale scale) {
    p.fillRect(kField, Rgb(0x0E6F73));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 16; ++row) {
        QPainterPath wave;
        const double y0 = 2 + row * 6;
        wave.moveTo(0, y0);
        // One point per picture pixel keeps the curve smooth at every scale.
        const int n = scale.Device(72);
        for (int i = 0; i <= n; ++i) {
            const double x = i / scale.Ratio();
            wave.lineTo(x, y0 + 2 * std::sin((x + row * 3) * 2 * kPi / 12));
        }
        p.setPen(QPen(row % 2 ? Rgb(0x9FE3E0) : Rgb(0xF0FFFE), 1.2));
        p.drawPath(wave);
    }
}

// Overlapping fish scales, each a half disc with a darker rim.
void Scales(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0x8B3A0E));
    p.setPen(QPen(Rgb(0x6A2A08), 1));
    const double r = 5;
    for (int row = 20; row >= 0; --row) {
        for (int col = -1; col < 9; ++col) {
            const QPointF c(4 + col * 2 * r + (row % 2) * r, 2 + row * r);
            QRadialGradient g(c + QPointF(0, -1.5), r);
            g.setColorAt(0, Rgb(0xF6B36A));
            g.setColorAt(1, Rgb(0xD2691E));
            p.setBrush(g);
            QPainterPath scale;
            scale.moveTo(c.x() - r, c.y());
            scale.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, 180);
            scale.closeSubpath();
            p.drawPath(scale);
        }
    }
}

// A three-petalled lily, tiled on a diamond grid.
QPainterPath Lily(QPointF c) {
    QPainterPath lily;
    lily.moveTo(c + QPointF(0, -5));
    lily.cubicTo(c + QPointF(2, -2.5), c + QPointF(1.5, 0), c + QPointF(0, 1.5));
    lily.cubicTo(c + QPointF(-1.5, 0), c + QPointF(-2, -2.5), c + QPointF(0, -5));
    lily.moveTo(c + QPointF(-0.5, 1));
    lily.cubicTo(c + QPointF(-2, -2), c + QPointF(-5, -2), c + QPointF(-4.5, 0.5));
    lily.cubicTo(c + QPointF(-4, 2), c + QPointF(-2, 2), c + QPointF(-0.5, 1));
    lily.moveTo(c + QPointF(0.5, 1));
    lily.cubicTo(c + QPointF(2, -2), c + QPointF(5, -2), c + QPointF(4.5, 0.5));
    lily.cubicTo(c + QPointF(4, 2), c + QPointF(2, 2), c + QPointF(0.5, 1));
    lily.addRect(QRectF(c.x() - 3, c.y() + 1.5, 6, 1.2));
    lily.moveTo(c + QPointF(-1, 2.7));
    lily.lineTo(c + QPointF(1, 2.7));
    lily.lineTo(c + QPointF(0, 5));
    lily.closeSubpath();
    lily.setFillRule(Qt::WindingFill);
    return lily;
}

void Lilies(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0xE0B84A));
    p.setPen(QPen(Rgb(0xC99A2A), 1));
    for (int k = -100; k <= 100; k += 14) {
        p.drawLine(QPointF(k + 0.5, 0), QPointF(k + 100.5, 100));
        p.drawLine(QPointF(k + 0.5, 100), QPointF(k + 100.5, 0));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0x7A1020));
    for (int row = 0; row < 14; ++row)
        for (int col = -1; col < 7; ++col)
            p.drawPath(Lily(QPointF(4.5 + col * 14 + (row % 2) * 7, 4 + row * 7)));
}

// Frames within frames, narrowing to a small lozenge at the centre.
void Frames(QPainter& p, CScale) {
    const QColor dark = Rgb(0x5A3418), light = Rgb(0xE8C37A);
    QRectF r = kField;
    for (int i = 0; r.width() > 4 && r.height() > 4; ++i) {
        p.fillRect(r, i % 2 ? light : dark);
        r.adjust(3, 3, -3, -3);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xB8312F));
    QPolygonF lozenge;
    lozenge << QPointF(35.5, 40) << QPointF(41, 48) << QPointF(35.5, 56) << QPointF(30, 48);
    p.drawPolygon(lozenge);
}

// Evening over the sea: a low sun, two hills and its glitter on the water.
void Sunset(QPainter& p, CScale) {
    QLinearGradient sky(0, 4, 0, 62);
    sky.setColorAt(0, Rgb(0x2B1B5A));
    sky.setColorAt(0.55, Rgb(0xC2456B));
    sky.setColorAt(1, Rgb(0xFFB347));
    p.fillRect(QRectF(4, 4, 63, 58), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(0xFFE9A0));
    p.drawEllipse(QPointF(35.5, 58), 12, 12);
    QLinearGradient sea(0, 62, 0, 92);
    sea.setColorAt(0, Rgb(0x3B4F8C));
    sea.setColorAt(1, Rgb(0x14204A));
    p.fillRect(QRectF(4, 62, 63, 30), sea);
    p.setBrush(Rgb(0xFFD27A));
    for (int i = 0; i < 6; ++i) {
        const double half = 10 - i * 1.6;
        p.drawRect(QRectF(35.5 - half, 64 + i * 4, 2 * half, 1));
    }
    p.setBrush(Rgb(0x241235));
    QPainterPath hills;
    hills.moveTo(4, 62);
    hills.cubicTo(10, 44, 20, 46, 27, 62);
    hills.closeSubpath();
    hills.moveTo(44, 62);
    hills.cubicTo(52, 50, 60, 48, 67, 52);
    hills.lineTo(67, 62);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setBrush(Rgb(0xF6E7F0));
    for (const QPointF& star :
         {QPointF(12, 11), QPointF(24, 17), QPointF(50, 9), QPointF(59, 20), QPointF(38, 13)})
        p.drawEllipse(star, 0.7, 0.7);
}

// Running bond brickwork.
void Bricks(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0xE6D5C3));
    const double bw = 12, bh = 6;
    for (int row = 0; row < 16; ++row) {
        for (int col = -1; col < 7; ++col) {
            const double x = 4 + col * bw + (row % 2) * bw / 2;
            const double y = 4 + row * bh;
            // Two tones, chosen by position, break up the wall evenly.
            const bool alt = (row * 5 + col * 3) % 7 == 0;
            p.fillRect(QRectF(x + 1, y + 1, bw - 1, bh - 1), alt ? Rgb(0x8C3A26) : Rgb(0xA9503A));
        }
    }
}

// Argyle: lozenges in two blues, with cream stitch lines crossing them.
void Argyle(QPainter& p, CScale) {
    p.fillRect(kField, Rgb(0x1F3A56));
    const double w = 21, h = 29.33;
    const QPointF c0 = kCardCentre;
    p.setPen(Qt::NoPen);
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const QPointF c = c0 + QPointF(i * w, j * h);
            p.setBrush((i + j) % 2 ? Rgb(0x6F98C2) : Rgb(0x3F6A94));
            QPolygonF d;
            d << c + QPointF(0, -h / 2) << c + QPointF(w / 2, 0) << c + QPointF(0, h / 2)
              << c + QPointF(-w / 2, 0);
            p.drawPolygon(d);
        }
    }
    p.setPen(QPen(QColor(0xF2, 0xE8, 0xD0, 150), 0.8));
    for (int k = -4; k <= 4; ++k) {
        const QPointF a = c0 + QPointF(k * w, 0);
        p.drawLine(a - QPointF(3 * w, 3 * h), a + QPointF(3 * w, 3 * h));
        p.drawLine(a - QPointF(-3 * w, 3 * h), a + QPointF(-3 * w, 3 * h));
    }
}

// A night sky with a crescent moon; the stars come from a fixed integer hash.
void Night(QPainter& p, CScale) {
    QLinearGradient sky(0, 4, 0, 92);
    sky.setColorAt(0, Rgb(0x060E2A));
    sky.setColorAt(1, Rgb(0x1D3570));
    p.fillRect(kField, sky);
    p.setPen(Qt::NoPen);
    uint32_t h = 0x2545F491u;
    for (int i = 0; i < 40; ++i) {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        const double x = 5 + (h % 61), y = 5 + ((h >> 8) % 86);
        const double r = ((h >> 16) % 3 == 0) ? 0.9 : 0.55;
        p.setBrush(QColor(255, 250, 225, 150 + int((h >> 20) % 100)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    QPainterPath moon;
    moon.addEllipse(QPointF(35.5, 48), 14, 14);
    QPainterPath bite;
    bite.addEllipse(QPointF(42, 43), 12, 12);
    p.setBrush(Rgb(0xFFF1B8));
    p.drawPath(moon.subtracted(bite));
}

const std::function<void(QPainter&, CScale)> kDesigns[kBackDesigns] = {
    Crosshatch, Stripes, Gingham, Dots,   Waves,  Scales,
    Lilies,     Frames,  Sunset,  Bricks, Argyle, Night};

// A darker line round each field, in the shade of its design.
const unsigned kFrameInk[kBackDesigns] = {0x0E1F45, 0x7A1020, 0x145A2A, 0x3A1657,
                                          0x06484B, 0x5A2408, 0x7A1020, 0x3A2210,
                                          0x1A0E35, 0x6A2A1A, 0x1C3046, 0x030818};

} // namespace

QImage DrawBack(int nDesign, CScale scale) {
    QImage card = NewCardImage(scale);
    {
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        ScaleToCard(p, card);
        p.setClipRect(kField);
        kDesigns[nDesign % kBackDesigns](p, scale);
        p.setClipping(false);
        p.setPen(QPen(Rgb(kFrameInk[nDesign % kBackDesigns]), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(kField.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    FinishOutline(card, scale);
    return card;
}
