// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon at the sizes a desktop asks for.
#pragma once

#include <QImage>

// Sizes written out as orvane-SIZE.png.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon at one of kIconSizes, on a transparent background.
QImage DrawIcon(int nSize);
