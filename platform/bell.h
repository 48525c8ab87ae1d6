// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simple alert sound: the X bell, the Wayland compositor's bell, or the desktop's bell sound.
#pragma once

#include "types.h"

// Sounds the alert. On X11 it rings the X bell. On Wayland it asks the
// compositor to ring its bell, so the desktop applies the player's own choice
// of sound or flash, and where the compositor has no bell it plays the
// desktop's bell sound. Neither ever makes the caller wait, and nothing is
// loaded before the first beep. Counted, so tests can hear it.
void MessageBeep(UINT uType);
int BeepCount();
