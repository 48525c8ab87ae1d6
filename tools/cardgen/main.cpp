// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// orvane-cardgen: draws the card library, its preview sheets and the icons.
#include "cards.h"
#include "icons.h"
#include "lettering.h"
#include "platform/cardlib.h"
#include "platform/qtenv.h"
#include "sheets.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Library ids: four blocks of 13 faces, then the backs.
constexpr ESuit kSuitBlocks[4] = {ESuit::Hearts, ESuit::Spades, ESuit::Diamonds, ESuit::Clubs};
// The 52 faces take ids 1 to 52 and 53 is not written here. WriteLibrary adds the back's index, so
// the second back gets id 55.
constexpr uint32_t kFirstBackId = 54;

// An empty string means that this output was not asked for, and Run skips it.
struct COptions {
    QString cards;
    QString sheet;
    QString cascade;
    QString icons;
};

void Usage() {
    std::fprintf(stderr, "usage: orvane-cardgen --cards OUT.dat --sheet SHEET.png "
                         "--cascade CASCADE.png --icons ICONDIR\n");
}

// Each option takes a value, so arguments are read in pairs and a lone last word fails before its
// name is looked at. When an option is repeated, the later value wins.
bool ParseArgs(int argc, char** argv, COptions& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (arg == "--cards")
            opt.cards = value;
        else if (arg == "--sheet")
            opt.sheet = value;
        else if (arg == "--cascade")
            opt.cascade = value;
        else if (arg == "--icons")
            opt.icons = value;
        else
            return false;
    }
    // An option with an empty value counts as not given, so a command line that names no output at
    // all is refused.
    return !opt.cards.isEmpty() || !opt.sheet.isEmpty() || !opt.cascade.isEmpty() ||
           !opt.icons.isEmpty();
}

// Forces each pixel opaque while keeping its colour: 0x80C8102E becomes 0xFFC8102E. The conversion
// comes first so that the pixels are read in one known layout.
CSurface ToSurface(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    CSurface surface(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            surface.At(x, y) = argb.pixel(x, y) | 0xFF000000u;
    return surface;
}

// The whole deck drawn at one scale.
struct CArtSet {
    CScale scale;
    std::vector<QImage> faces;
    std::vector<QImage> backs;
};

CArtSet DrawArtSet(CScale scale) {
    CArtSet set;
    set.scale = scale;
    for (ESuit suit : kSuitBlocks)
        for (int rank = 1; rank <= 13; ++rank)
            set.faces.push_back(DrawFace(suit, rank, scale));
    for (int n = 0; n < kBackDesigns; ++n)
        set.backs.push_back(DrawBack(n, scale));
    return set;
}

bool WriteBytes(const QString& path, const std::vector<uint8_t>& data) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    out.close();
    return bool(out);
}

bool WriteLibrary(const QString& path, const std::vector<CArtSet>& sets) {
    std::vector<CCardPicture> pictures;
    for (const CArtSet& set : sets) {
        for (size_t i = 0; i < set.faces.size(); ++i)
            pictures.push_back({uint32_t(i + 1), ToSurface(set.faces[i]), set.scale});
        for (size_t i = 0; i < set.backs.size(); ++i)
            pictures.push_back({kFirstBackId + uint32_t(i), ToSurface(set.backs[i]), set.scale});
    }
    return WriteBytes(path, SerializeCardLibrary(pictures));
}

bool WritePng(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    return writer.write(image);
}

// The window icons, for the game to read without an image decoder: for each
// of 16, 24, 32 and 48 pixels, its side as a 32-bit little-endian number, then
// its pixels, rows top to bottom, each 0xAARRGGBB little-endian.
bool WriteWindowIcons(const QString& path) {
    std::vector<uint8_t> data;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(v >> (8 * i)));
    };
    for (int size : {16, 24, 32, 48}) {
        const QImage icon = DrawIcon(size).convertToFormat(QImage::Format_ARGB32);
        put(uint32_t(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                put(icon.pixel(x, y));
    }
    return WriteBytes(path, data);
}

// "cards-sheet.png" at 1x, "cards-sheet-2x.png" at 2x, and so on.
QString ScaledName(const QString& path, int scale) {
    if (scale == 1)
        return path;
    const qsizetype dot = path.lastIndexOf('.');
    const QString suffix = QString("-%1x").arg(scale);
    // A dot counts only after the last slash: "out.d/sheet" becomes "out.d/sheet-2x", not
    // "out-2x.d/sheet". With neither in the path both searches give -1, and the suffix goes at the
    // end.
    return dot > path.lastIndexOf('/') ? path.left(dot) + suffix + path.mid(dot) : path + suffix;
}

// Returns false so that Run can report and leave in one statement.
bool Fail(const QString& what) {
    std::fprintf(stderr, "orvane-cardgen: cannot write %s\n", qPrintable(what));
    return false;
}

bool Run(const COptions& opt) {
    std::vector<CArtSet> sets;
    for (CScale scale : kArtScales)
        sets.push_back(DrawArtSet(scale));

    if (!opt.cards.isEmpty() && !WriteLibrary(opt.cards, sets))
        return Fail(opt.cards);
    for (const CArtSet& set : sets) {
        // Sheets for people, at the whole scales only.
        if (!set.scale.IsWhole())
            continue;
        const QString sheet = ScaledName(opt.sheet, set.scale.WholeAbove());
        if (!opt.sheet.isEmpty() && !WritePng(ContactSheet(set.faces, set.backs), sheet))
            return Fail(sheet);
        const QString cascade = ScaledName(opt.cascade, set.scale.WholeAbove());
        if (!opt.cascade.isEmpty() && !WritePng(CascadeSheet(set.faces), cascade))
            return Fail(cascade);
    }
    if (!opt.icons.isEmpty()) {
        if (!QDir().mkpath(opt.icons))
            return Fail(opt.icons);
        for (int size : kIconSizes) {
            const QString path = QDir(opt.icons).filePath(QString("orvane-%1.png").arg(size));
            if (!WritePng(DrawIcon(size), path))
                return Fail(path);
        }
        const QString window = QDir(opt.icons).filePath("orvane-window.icon");
        if (!WriteWindowIcons(window))
            return Fail(window);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    COptions opt;
    if (!ParseArgs(argc, argv, opt)) {
        Usage();
        return 2;
    }
    // Fonts need a GUI application, but nothing here needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A build as root, over ssh or in a bare root may have no runtime folder
    // and no UTF-8 locale, and Qt would warn.
    PrepareQtEnvironment();
    QGuiApplication app(argc, argv);
    LoadTypefaces();
    return Run(opt) ? 0 : 1;
}
