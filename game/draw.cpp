// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board's drawing pass: the piles, the reserve, the dragged run, the status line.
#include "game.h"

#include <cstdio>

int CGame::DrawBoard(CDC* pDC, CStatusLine* pStatus, const RECT* pClip) {
    int nHeight = 0;
    for (int i = 0; i < 7; ++i) {
        const int nBottom = m_tableau[i].Draw(pDC, TableauLeft(i), TABLEAU_TOP, FALSE, pClip);
        if (nBottom > nHeight)
            nHeight = nBottom;
    }
    m_reserve.Draw(pDC, RESERVE_LEFT, RESERVE_TOP, FALSE, pClip);

    CPile scratch;
    CollectSelected(&scratch);
    if (!scratch.IsEmpty())
        scratch.Draw(pDC, m_ptLast.x - m_ptGrab.x, m_ptLast.y - m_ptGrab.y, TRUE, pClip);

    char szText[256];
    std::snprintf(szText, sizeof szText, "Game Complete : %2u %%    Available Moves : %2u",
                  unsigned(WORD(PercentComplete())), unsigned(AvailableMoves()));
    pStatus->SetText(szText);
    return nHeight;
}
