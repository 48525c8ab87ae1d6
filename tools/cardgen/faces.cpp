// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 52 faces: corner indices, pip layouts, and the three court designs.
#include "cardframe.h"
#include "cards.h"
#include "lettering.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// Corner index: the rank with a pip beside it, all within the top 16 rows,
// so the strip a covering card leaves visible names the card.
constexpr double kIndexMargin = 3;
constexpr double kIndexTop = 3;
constexpr double kIndexCap = 10;
constexpr double kIndexMaxWidth = 12;
constexpr double kIndexGap = 1.5;
constexpr double kIndexPipHeight = 9;

// Pip grid, symmetric about the card centre and kept below the index strip.
// Columns are pixel-centred; rows put the flat foot of a spade or club on a
// pixel edge, where it stays sharp.
constexpr double kPipHeight = 12;
constexpr double kColLeft = 20.5;
constexpr double kColMid = 35.5;
constexpr double kColRight = 71 - kColLeft;
constexpr double kRowTop = 26;
constexpr double kRowBottom = 96 - kRowTop;

const QColor kGold(0xE6, 0xB0, 0x22);
const QColor kPanel(0xFB, 0xF4, 0xE0);

QString RankText(int nRank) {
    switch (nRank) {
    case 1:
        return "A";
    case 11:
        return "J";
    case 12:
        return "Q";
    case 13:
        return "K";
    default:
        return QString::number(nRank);
    }
}

// Rank and pip in a top corner; on the right the pair is mirrored so the
// rank sits in the corner there too.
void DrawIndex(QPainter& p, ESuit suit, int nRank, bool bRight) {
    const QColor ink = SuitColor(suit);
    QPainterPath text = TextPath(RankText(nRank), ETypeface::IndexSans, kIndexCap);
    const QRectF box = text.boundingRect();
    // "10" is squeezed rather than let it push the pip inwards.
    const double sx = box.width() > kIndexMaxWidth ? kIndexMaxWidth / box.width() : 1.0;
    const double w = std::round(box.width() * sx);
    const double left = bRight ? 71 - kIndexMargin - w : kIndexMargin;
    QTransform t;
    t.translate(left, kIndexTop + kIndexCap);
    t.scale(sx, 1);
    p.fillPath(t.map(text), ink);
    const double pipHalf = SuitPath(suit, kIndexPipHeight).boundingRect().width() / 2;
    const double pipX = bRight ? left - kIndexGap - pipHalf : left + w + kIndexGap + pipHalf;
    // The pip stands on the rank's baseline.
    const double pipY = kIndexTop + kIndexCap - kIndexPipHeight / 2;
    DrawSuit(p, suit, QPointF(pipX, pipY), kIndexPipHeight, ink);
}

struct CPip {
    double x;
    double y;
};

// Pip positions of the number cards in the upper half and on the centre
// line; the lower half repeats them turned about the card's centre.
std::vector<CPip> PipLayout(int nRank, std::vector<CPip>& single) {
    const double mid = 48;
    const double r1 = kRowTop + (kRowBottom - kRowTop) / 3;
    const double upper = (kRowTop + mid) / 2;
    const double tenth = (kRowTop + r1) / 2;
    std::vector<CPip> paired;
    switch (nRank) {
    case 2:
        paired = {{kColMid, kRowTop}};
        break;
    case 3:
        paired = {{kColMid, kRowTop}};
        single = {{kColMid, mid}};
        break;
    case 4:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}};
        break;
    case 5:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}};
        single = {{kColMid, mid}};
        break;
    case 6:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}};
        single = {{kColLeft, mid}, {kColRight, mid}};
        break;
    case 7:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}};
        single = {{kColLeft, mid}, {kColRight, mid}, {kColMid, upper}};
        break;
    case 8:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}, {kColMid, upper}};
        single = {{kColLeft, mid}, {kColRight, mid}};
        break;
    case 9:
        paired = {{kColLeft, kRowTop}, {kColRight, kRowTop}, {kColLeft, r1}, {kColRight, r1}};
        single = {{kColMid, mid}};
        break;
    case 10:
        paired = {{kColLeft, kRowTop},
                  {kColRight, kRowTop},
                  {kColLeft, r1},
                  {kColRight, r1},
                  {kColMid, tenth}};
        break;
    }
    return paired;
}

void DrawPips(QPainter& p, ESuit suit, int nRank) {
    const QColor ink = SuitColor(suit);
    std::vector<CPip> single;
    const std::vector<CPip> paired = PipLayout(nRank, single);
    for (const CPip& pip : paired) {
        DrawSuit(p, suit, QPointF(pip.x, pip.y), kPipHeight, ink);
        DrawSuit(p, suit, QPointF(71 - pip.x, 96 - pip.y), kPipHeight, ink, true);
    }
    for (const CPip& pip : single)
        DrawSuit(p, suit, QPointF(pip.x, pip.y), kPipHeight, ink);
}

void DrawAce(QPainter& p, ESuit suit) {
    DrawSuit(p, suit, kCardCentre, suit == ESuit::Spades ? 34 : 30, SuitColor(suit));
}

// Court emblems, drawn in a 22 x 16 box whose top-left is the origin.
void DrawCrown(QPainter& p, const QColor& ink) {
    QPainterPath crown;
    crown.moveTo(1.5, 13.5);
    crown.lineTo(1.5, 4.5);
    crown.lineTo(6.5, 9);
    crown.lineTo(11, 2.5);
    crown.lineTo(15.5, 9);
    crown.lineTo(20.5, 4.5);
    crown.lineTo(20.5, 13.5);
    crown.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(kGold);
    p.drawPath(crown);
    p.drawLine(QPointF(1.5, 11.5), QPointF(20.5, 11.5));
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    for (const QPointF& tip : {QPointF(1.5, 3.5), QPointF(11, 1.5), QPointF(20.5, 3.5)})
        p.drawEllipse(tip, 1.4, 1.4);
    p.drawEllipse(QPointF(11, 8.5), 1.3, 1.3);
}

void DrawFlower(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(11, 8), QPointF(11, 15.5));
    QPainterPath leaf;
    leaf.moveTo(11, 13);
    leaf.quadTo(13, 9.5, 17.5, 10.5);
    leaf.quadTo(15, 14, 11, 13);
    leaf.moveTo(11, 14);
    leaf.quadTo(9, 11, 4.5, 12);
    leaf.quadTo(7, 15.5, 11, 14);
    p.setBrush(ink);
    p.drawPath(leaf);
    p.setBrush(kGold);
    for (int i = 0; i < 5; ++i) {
        const double a = (i * 72.0 - 90) * 3.14159265358979 / 180;
        p.drawEllipse(QPointF(11 + 3.3 * std::cos(a), 6 + 3.3 * std::sin(a)), 2.4, 2.4);
    }
    p.setBrush(ink);
    p.drawEllipse(QPointF(11, 6), 1.6, 1.6);
}

void DrawCap(QPainter& p, const QColor& ink) {
    // The plume rises from behind the cap, so it is drawn first.
    QPainterPath plume;
    plume.moveTo(11, 9);
    plume.cubicTo(12.5, 3.5, 16.5, 0.8, 21.5, 0.5);
    plume.cubicTo(20, 4.5, 17, 8.5, 13.5, 11);
    plume.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(kGold);
    p.drawPath(plume);
    p.drawLine(QPointF(12.5, 9.5), QPointF(19.5, 2.5));
    QPainterPath cap;
    cap.moveTo(2.5, 12);
    cap.cubicTo(2.5, 6.5, 6, 4.5, 9, 4.5);
    cap.cubicTo(12, 4.5, 15.5, 6.5, 15.5, 12);
    cap.closeSubpath();
    p.setBrush(ink);
    p.drawPath(cap);
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(0.5, 11.5, 18, 3), 1.5, 1.5);
}

// Turns the painter half a turn about the card's centre, for the lower half
// of a double-ended design.
void TurnRound(QPainter& p) {
    p.translate(kCardCentre);
    p.rotate(180);
    p.translate(-kCardCentre);
}

void DrawCourt(QPainter& p, ESuit suit, int nRank) {
    const QColor ink = SuitColor(suit);
    const QRectF panel(9.5, 18.5, 52, 59);
    p.setPen(QPen(ink, 1));
    p.setBrush(kPanel);
    p.drawRect(panel);
    p.drawLine(QPointF(10, 54), QPointF(61, 42));
    // A double-ended design: the upper half, then the same turned round.
    for (int half = 0; half < 2; ++half) {
        p.save();
        if (half == 1)
            TurnRound(p);
        const QPainterPath big = TextPath(RankText(nRank), ETypeface::CourtSerif, 14);
        p.fillPath(big.translated(13, 35), ink);
        // Below the letter's lowest ink: the serif J hangs under the line.
        DrawSuit(p, suit, QPointF(18.5, 44.5), 9, ink);
        p.save();
        p.translate(31, 21);
        p.scale(1.2, 1.2);
        if (nRank == 13)
            DrawCrown(p, ink);
        else if (nRank == 12)
            DrawFlower(p, ink);
        else
            DrawCap(p, ink);
        p.restore();
        p.restore();
    }
}

} // namespace

QImage DrawFace(ESuit suit, int nRank, CScale scale) {
    QImage card = NewCardImage(scale);
    {
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        // The same vector drawing in card pixels, rendered at the scale.
        ScaleToCard(p, card);
        for (int half = 0; half < 2; ++half) {
            p.save();
            if (half == 1)
                TurnRound(p);
            DrawIndex(p, suit, nRank, false);
            DrawIndex(p, suit, nRank, true);
            p.restore();
        }
        if (nRank == 1)
            DrawAce(p, suit);
        else if (nRank <= 10)
            DrawPips(p, suit, nRank);
        else
            DrawCourt(p, suit, nRank);
    }
    FinishOutline(card, scale);
    return card;
}
