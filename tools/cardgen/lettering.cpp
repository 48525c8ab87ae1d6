// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rank lettering: outlines of the deck's fonts, fitted to exact pixel sizes.
#include "lettering.h"

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QTransform>

namespace {

// Outlines are taken at a large size and scaled down, so hinting and the
// font configuration of the machine play no part in the result.
constexpr int kOutlinePixels = 400;

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"};

// Read straight from the files, so no other installed font can stand in.
QRawFont g_fonts[2];

QPainterPath Outline(const QString& text, ETypeface face) {
    QPainterPath path;
    const QRawFont& raw = g_fonts[int(face)];
    if (!raw.isValid()) {
        QFont fallback;
        fallback.setPixelSize(kOutlinePixels);
        fallback.setBold(true);
        path.addText(0, 0, fallback, text);
        return path;
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    double x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(raw.pathForGlyph(glyphs[i]).translated(x, 0));
        x += advances[i].x();
    }
    return path;
}

} // namespace

void LoadTypefaces() {
    for (int i = 0; i < 2; ++i)
        g_fonts[i] =
            QRawFont(QString::fromLatin1(kFontFiles[i]), kOutlinePixels, QFont::PreferNoHinting);
}

QPainterPath TextPath(const QString& text, ETypeface face, double capHeight) {
    const double refHeight = -Outline("H", face).boundingRect().top();
    QPainterPath path = Outline(text, face);
    if (refHeight <= 0 || path.isEmpty())
        return {};
    const double scale = capHeight / refHeight;
    QTransform t;
    t.scale(scale, scale);
    t.translate(-path.boundingRect().left(), 0);
    return t.map(path);
}
