// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preview pictures of the whole deck, for people rather than the game.
#include "sheets.h"

#include "cards.h"
#include "platform/cardlib.h"

#include <QColor>
#include <algorithm>

namespace {

constexpr QRgb kTable = 0xFF008000;
// This and the two lengths below are in card pixels; the sheets multiply them by the scale.
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kCascadeStep = 20;

// The picture pixels per card pixel of a card picture.
int ScaleOf(const QImage& card) {
    // The lower bound of 1 keeps PlaceCard from dividing by zero when a picture is narrower than a
    // card.
    return std::max(1, card.width() / kCardWidth);
}

// Copies a card as the game does, leaving the table in its cut corners.
void PlaceCard(QImage& sheet, const QImage& card, int x0, int y0) {
    // Dividing by the scale maps picture pixels back to card pixels, so at 2x each cut corner
    // pixel leaves out a 2 x 2 block. Skipped pixels keep what the sheet held, which in a cascade
    // can be the card beneath.
    const int scale = ScaleOf(card);
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x)
            if (!IsCornerPixel(x / scale, y / scale))
                sheet.setPixel(x0 + x, y0 + y, card.pixel(x, y));
}

} // namespace

QImage ContactSheet(const std::vector<QImage>& faces, const std::vector<QImage>& backs) {
    const int cols = 13;
    // Both counts round up to whole rows: 52 faces give 64 / 13 = 4. The first face sets the cell
    // size for all pictures.
    const int rows = int(faces.size() + cols - 1) / cols + int(backs.size() + cols - 1) / cols;
    const int scale = faces.empty() ? 1 : ScaleOf(faces[0]);
    const int margin = kMargin * scale, gap = kGap * scale;
    const int w = kCardWidth * scale, h = kCardHeight * scale;
    QImage sheet(2 * margin + cols * w + (cols - 1) * gap, 2 * margin + rows * h + (rows - 1) * gap,
                 QImage::Format_ARGB32);
    sheet.fill(kTable);
    auto place = [&](const QImage& card, int slot) {
        PlaceCard(sheet, card, margin + (slot % cols) * (w + gap),
                  margin + (slot / cols) * (h + gap));
    };
    for (size_t i = 0; i < faces.size(); ++i)
        place(faces[i], int(i));
    // Rounds up to the start of a row, so backs never share one with faces: 50 faces would still
    // put the first back in slot 52.
    const int firstBackSlot = int(faces.size() + cols - 1) / cols * cols;
    for (size_t i = 0; i < backs.size(); ++i)
        place(backs[i], firstBackSlot + int(i));
    return sheet;
}

QImage CascadeSheet(const std::vector<QImage>& faces) {
    const int perSuit = 13;
    // Faces must come suit by suit, 13 each; those beyond the last full suit are not drawn.
    const int suits = int(faces.size()) / perSuit;
    const int scale = faces.empty() ? 1 : ScaleOf(faces[0]);
    const int margin = kMargin * scale, colGap = 12 * scale, step = kCascadeStep * scale;
    const int w = kCardWidth * scale, h = kCardHeight * scale;
    QImage sheet(2 * margin + suits * w + (suits - 1) * colGap,
                 2 * margin + (perSuit - 1) * step + h, QImage::Format_ARGB32);
    sheet.fill(kTable);
    // Ace first, so each later card paints over the one before. At 1x the King starts at y = 8 +
    // 12 * 20 = 248 and shows whole.
    for (int s = 0; s < suits; ++s)
        for (int r = 0; r < perSuit; ++r)
            PlaceCard(sheet, faces[size_t(s * perSuit + r)], margin + s * (w + colGap),
                      margin + r * step);
    return sheet;
}
