// Rank lettering: outlines of the deck's fonts, fitted to exact pixel sizes.
#include "lettering.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QTransform>

namespace {

// Outlines are taken at a large size and scaled down, so hinting and the
// font configuration of the machine play no part in the result.
constexpr int kOutlinePixels = 400;

QString g_families[2];

QString LoadFamily(const char* file) {
    const int id =
        QFontDatabase::addApplicationFont(QString("/usr/share/fonts/truetype/dejavu/") + file);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QFont FontFor(ETypeface face) {
    QFont font;
    const QString& family = g_families[int(face)];
    if (!family.isEmpty())
        font = QFont(family);
    font.setPixelSize(kOutlinePixels);
    font.setBold(true);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferOutline);
    if (face == ETypeface::IndexSans)
        font.setStretch(QFont::Condensed);
    return font;
}

} // namespace

void LoadTypefaces() {
    g_families[int(ETypeface::IndexSans)] = LoadFamily("DejaVuSansCondensed-Bold.ttf");
    g_families[int(ETypeface::CourtSerif)] = LoadFamily("DejaVuSerif-Bold.ttf");
}

QPainterPath TextPath(const QString& text, ETypeface face, double capHeight) {
    const QFont font = FontFor(face);
    QPainterPath ref;
    ref.addText(0, 0, font, "H");
    const double refHeight = -ref.boundingRect().top();
    QPainterPath path;
    path.addText(0, 0, font, text);
    if (refHeight <= 0 || path.isEmpty())
        return {};
    const double scale = capHeight / refHeight;
    QTransform t;
    t.scale(scale, scale);
    t.translate(-path.boundingRect().left(), 0);
    return t.map(path);
}
