// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rank lettering: outlines of the deck's fonts, fitted to exact pixel sizes.
#pragma once

#include <QPainterPath>
#include <QString>

enum class ETypeface {
    IndexSans, // condensed bold sans for the corner indices
    CourtSerif // bold serif for the large court letters
};

// Loads the fonts from the system's DejaVu folder. Call once a
// QGuiApplication exists. A missing file leaves the default font in its
// place, and with no fonts at all the lettering is simply left out.
void LoadTypefaces();

// The text's outline with its baseline on y = 0 and its ink starting at
// x = 0, scaled so that a capital stands exactly capHeight tall.
QPainterPath TextPath(const QString& text, ETypeface face, double capHeight);
