// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the board: the game's drawing pass, its status line shown in the frame's pane.
#include "game/game.h"
#include "platform/frame.h"

namespace {

class CFrameStatusLine : public CStatusLine {
public:
    explicit CFrameStatusLine(CFrameWnd* pFrame) : m_pFrame(pFrame) {}
    void SetText(const char* pszText) override {
        if (m_pFrame)
            m_pFrame->m_wndStatusBar.SetPaneText(0, QString::fromLatin1(pszText), TRUE);
    }

private:
    CFrameWnd* m_pFrame;
};

} // namespace

int CGame::Paint(CDC* pDC, CFrameWnd* pFrame, const RECT* pClip) {
    CFrameStatusLine status(pFrame);
    return DrawBoard(pDC, &status, pClip);
}
