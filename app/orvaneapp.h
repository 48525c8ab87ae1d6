// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application: start-up, the one document and frame, shut-down.
#pragma once

#include "platform/profile.h"
#include "platform/types.h"

class COrvaneDoc;
class COrvFrame;

class COrvaneApp : public CWinApp {
public:
    // Builds the document (card set and first game) and the main window, and
    // shows it. The command line is never looked at.
    BOOL InitInstance();
    // Destroys the frame and view, then the document (statistics and card back written).
    void ExitInstance();
    void OnAppAbout();
    void WinHelp(DWORD dwData, UINT nCmd);
    // The frame agreed to close: the run ends.
    void OnFrameClosing();
    // The session or a signal ends the run: no question, the game is settled as on a close.
    void EndSession();

    COrvFrame* m_pMainWnd = nullptr;
    COrvaneDoc* m_pDoc = nullptr;
};

extern COrvaneApp theApp;
