// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The blank card every face and back starts from, and its outline.
#include "cardframe.h"

#include "cards.h"
#include "platform/cardlib.h"

namespace {

constexpr QRgb kOutline = 0xFF202020;
constexpr QRgb kWhite = 0xFFFFFFFF;

} // namespace

bool IsCornerPixel(int x, int y) {
    const int dx = x < kCardWidth / 2 ? x : kCardWidth - 1 - x;
    const int dy = y < kCardHeight / 2 ? y : kCardHeight - 1 - y;
    return dx + dy <= 1;
}

QImage NewCardImage(CScale scale) {
    QImage card(CardPictureWidth(scale), CardPictureHeight(scale), QImage::Format_ARGB32);
    card.fill(kWhite);
    return card;
}

void ScaleToCard(QPainter& p, const QImage& card) {
    p.scale(double(card.width()) / kCardWidth, double(card.height()) / kCardHeight);
}

QPoint CardPixelAt(const QImage& card, CScale scale, int px, int py) {
    return QPoint(PictureLogical(px, kCardWidth, card.width(), scale),
                  PictureLogical(py, kCardHeight, card.height(), scale));
}

void FinishOutline(QImage& card, CScale scale) {
    const int w = kCardWidth, h = kCardHeight;
    for (int py = 0; py < card.height(); ++py) {
        for (int px = 0; px < card.width(); ++px) {
            // Outline and corners are whole card pixels at every scale, as
            // the game keeps the corners by card pixel.
            const QPoint c = CardPixelAt(card, scale, px, py);
            const int x = c.x(), y = c.y();
            if (IsCornerPixel(x, y)) {
                card.setPixel(px, py, kWhite);
                continue;
            }
            const int dx = x < w / 2 ? x : w - 1 - x;
            const int dy = y < h / 2 ? y : h - 1 - y;
            // The edge rows and columns, and the diagonal step that rounds
            // each corner just inside the cut pixels.
            if (dx == 0 || dy == 0 || (dx == 1 && dy == 1))
                card.setPixel(px, py, kOutline);
        }
    }
}
