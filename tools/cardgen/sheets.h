// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Preview pictures of the whole deck, for people rather than the game.
#pragma once

#include <QImage>
#include <vector>

// Both sheets are drawn at the scale of the pictures given.
// Every picture side by side on the table green: a row of 13 faces per suit
// (in library order), then a row of the backs.
QImage ContactSheet(const std::vector<QImage>& faces, const std::vector<QImage>& backs);
// Each suit dealt Ace to King in a column, each card covering the one before
// but for its top 20 pixels, as piles look in play.
QImage CascadeSheet(const std::vector<QImage>& faces);
