// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's other windows do to a window: a menu or a modal window
// that opens takes the mouse from it, and closing or moving away from it
// uncovers part of it, which is then painted again.
#pragma once

class CWnd;

// A window takes part from its construction to its destruction.
void WatchOverlaps(CWnd* pWnd);
void UnwatchOverlaps(CWnd* pWnd);
