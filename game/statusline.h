// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's drawing pass sends the status line: the frame's pane in board/, a stub in tests.
#pragma once

class CStatusLine {
public:
    virtual ~CStatusLine() = default;
    // The whole line, replacing what was there.
    virtual void SetText(const char* pszText) = 0;
};
