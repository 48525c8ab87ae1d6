#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark on the programs of one build and ends non-zero if any target was missed.
#
# Usage: bench/all.sh [folder of the built programs, default build/bin]
# The offscreen paint and drag figures, then start-up and memory, then drag
# latency and CPU time on real X servers. Each part runs even when one before
# it missed a target. The load average is shown before and after: the X
# figures are ratios of runs made side by side, but a busy machine widens them.
set -u
BIN=${1:-build/bin}
HERE=$(dirname "$0")
echo "Load before: $(uptime)"
missed=()
"$BIN/orvane_bench" || missed+=(offscreen)
"$BIN/orvane_bell_bench" || missed+=(beep)
echo
bash "$HERE/startup.sh" "$BIN/orvane" "$BIN/orvane_floor" || missed+=(start-up/memory)
echo
bash "$HERE/drag.sh" "$BIN/orvane" "$BIN/orvane_floor" || missed+=(drag)
echo
echo "Load after: $(uptime)"
if [ ${#missed[@]} -gt 0 ]; then
    echo "Targets missed in: ${missed[*]}"
    exit 1
fi
echo "All targets met."
