// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What card and pile code needs of the board's window.
#pragma once

#include "platform/types.h"

class CPile;

// The board view (in board/) fills this in; tests use recording stand-ins.
class CBoardView {
public:
    virtual ~CBoardView() = default;
    // Marks a rectangle in board coordinates for repainting, with or without
    // erasing the background first.
    virtual void InvalidateBoardRect(const RECT* pRect, BOOL bErase) = 0;
    // Called in the middle of an accepted or refused drop, after the cards
    // have moved and before the exposed cards turn: a window paints the
    // changed pile at once. Without a window nothing needs doing.
    virtual void RepaintNow(CPile* pPile, BOOL bErase) {
        (void)pPile;
        (void)bErase;
    }
};
