// What the program's other windows do to a window: closing or moving away
// from it uncovers part of it, which is then painted again.
#pragma once

class CWnd;

// A window takes part from its construction to its destruction.
void WatchOverlaps(CWnd* pWnd);
void UnwatchOverlaps(CWnd* pWnd);
