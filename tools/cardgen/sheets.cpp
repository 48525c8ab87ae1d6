// Preview pictures of the whole deck, for people rather than the game.
#include "sheets.h"

#include "cards.h"
#include "platform/cardlib.h"

#include <QColor>

namespace {

constexpr QRgb kTable = 0xFF008000;
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kCascadeStep = 20;

// Copies a card as the game does, leaving the table in its cut corners.
void PlaceCard(QImage& sheet, const QImage& card, int x0, int y0) {
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x)
            if (!IsCornerPixel(x, y))
                sheet.setPixel(x0 + x, y0 + y, card.pixel(x, y));
}

} // namespace

QImage ContactSheet(const std::vector<QImage>& faces, const std::vector<QImage>& backs) {
    const int cols = 13;
    const int rows = int(faces.size() + cols - 1) / cols + int(backs.size() + cols - 1) / cols;
    QImage sheet(2 * kMargin + cols * kCardWidth + (cols - 1) * kGap,
                 2 * kMargin + rows * kCardHeight + (rows - 1) * kGap, QImage::Format_ARGB32);
    sheet.fill(kTable);
    auto place = [&](const QImage& card, int slot) {
        PlaceCard(sheet, card, kMargin + (slot % cols) * (kCardWidth + kGap),
                  kMargin + (slot / cols) * (kCardHeight + kGap));
    };
    for (size_t i = 0; i < faces.size(); ++i)
        place(faces[i], int(i));
    const int firstBackSlot = int(faces.size() + cols - 1) / cols * cols;
    for (size_t i = 0; i < backs.size(); ++i)
        place(backs[i], firstBackSlot + int(i));
    return sheet;
}

QImage CascadeSheet(const std::vector<QImage>& faces) {
    const int perSuit = 13;
    const int suits = int(faces.size()) / perSuit;
    const int colGap = 12;
    QImage sheet(2 * kMargin + suits * kCardWidth + (suits - 1) * colGap,
                 2 * kMargin + (perSuit - 1) * kCascadeStep + kCardHeight, QImage::Format_ARGB32);
    sheet.fill(kTable);
    for (int s = 0; s < suits; ++s)
        for (int r = 0; r < perSuit; ++r)
            PlaceCard(sheet, faces[size_t(s * perSuit + r)], kMargin + s * (kCardWidth + colGap),
                      kMargin + r * kCascadeStep);
    return sheet;
}
