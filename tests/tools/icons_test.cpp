// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon: one picture at every size, the small sizes on whole pixels.
#include "icons.h"
#include "suits.h"

#include <QColor>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Where the heart and the cards lie, as shares of the side, and how much of
// the icon the cards cover. The spade and the cards' edges are one dark ink.
struct CLayout {
    double redX = 0, redY = 0, cardX = 0, cardY = 0, cards = 0;
    int red = 0;
    int partial = 0; // pixels neither clear nor opaque
};

bool Near(QRgb a, const QColor& b) {
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
               std::abs(qBlue(a) - b.blue()) <
           60;
}

CLayout Measure(const QImage& icon) {
    CLayout m;
    const int n = icon.width();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) != 0 && qAlpha(p) != 255)
                ++m.partial;
            if (qAlpha(p) < 255)
                continue;
            const bool red = Near(p, SuitColor(ESuit::Hearts));
            if (red)
                ++m.red, m.redX += x + 0.5, m.redY += y + 0.5;
            if (red || Near(p, SuitColor(ESuit::Spades)) || Near(p, Qt::white))
                ++m.cards, m.cardX += x + 0.5, m.cardY += y + 0.5;
        }
    m.redX /= m.red * n, m.redY /= m.red * n;
    m.cardX /= m.cards * n, m.cardY /= m.cards * n;
    m.cards /= double(n) * n;
    return m;
}

} // namespace

TEST(Icon, EverySizeShowsTheSamePicture) {
    const CLayout big = Measure(DrawIcon(256));
    for (int size : kIconSizes) {
        const QImage icon = DrawIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        const CLayout m = Measure(icon);
        ASSERT_GT(m.red, 0) << size;
        // The heart on the left card, left of the middle of the fan; the
        // cards in the same place and covering as much of the tile.
        EXPECT_LT(m.redX, m.cardX - 0.1) << size;
        EXPECT_NEAR(m.redX, big.redX, 0.1) << size;
        EXPECT_NEAR(m.redY, big.redY, 0.1) << size;
        EXPECT_NEAR(m.cardX, big.cardX, 0.05) << size;
        EXPECT_NEAR(m.cardY, big.cardY, 0.05) << size;
        EXPECT_NEAR(m.cards, big.cards, 0.1) << size;
        // A clear corner and a green tile edge at the middle of each side.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        const int mid = size / 2;
        for (auto [x, y, dx, dy] : {std::array{mid, 0, 0, 1}, std::array{0, mid, 1, 0},
                                    std::array{size - 1, mid, -1, 0}}) {
            for (int i = 0; i < size / 4 && qAlpha(icon.pixel(x, y)) == 0; ++i)
                x += dx, y += dy;
            const QColor c = icon.pixelColor(x, y);
            EXPECT_GT(c.green(), 2 * c.red()) << size << " at " << x << "," << y;
        }
    }
}

TEST(Icon, SmallSizesLieOnWholePixels) {
    for (int size : {16, 24, 32})
        EXPECT_EQ(Measure(DrawIcon(size)).partial, 0) << size;
}
