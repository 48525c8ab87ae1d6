#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and peak memory of the game beside a bare Qt window (the floor), on real X servers of several sizes.
#
# Usage: bench/startup.sh [game binary or build folder] [floor binary]
# For each screen below, a private Xvfb of that size; the two programs start
# alternately, each with a throwaway profile and the given device scale
# (QT_SCALE_FACTOR). orvane_startwatch times each to its first settled
# picture (start-up), then resizes its window to fill the screen and reads
# the peak resident size (VmHWM) once the window is drawn again at that size.
# A 640 x 480 screen is the window's own size. Medians of RUNS runs (default
# 10) where start-up is compared, of RSS_RUNS (default 5) elsewhere.
set -u

RUNS=${RUNS:-10}
RSS_RUNS=${RSS_RUNS:-5}

. "$(dirname "$0")/xserver.sh"
bench_setup startup orvane_startwatch "$@"

# One run: prints "milliseconds-to-drawn-window peak-RSS-kB cpu-ms", or "fail".
measure() {
    watch_at "$1" --fill "$2" 2>/dev/null || echo fail
}

# Scale, screen, runs, whether start-up is compared there, memory target.
CONFIGS=(
    "1 640x480 $RUNS yes 1.15"
    "1 1280x1024 $RSS_RUNS no 1.2"
    "1 1920x1080 $RSS_RUNS no 1.2"
    "1 3840x2160 $RSS_RUNS no 1.2"
    "1.5 1920x1200 $RUNS yes 1.25"
    "2 2560x1600 $RUNS yes 1.25"
)
echo "Start-up and peak memory, game / floor, medians (window filling the screen)"
printf '  %-40s %10s %10s %7s\n' "" "game" "floor" "ratio"
for config in "${CONFIGS[@]}"; do
    read -r scale screen runs startup target <<<"$config"
    start_x "$screen" || exit 1
    : >"$WORK/game"
    : >"$WORK/floor"
    # Alternate the two, so both see the same machine.
    for _ in $(seq "$runs"); do
        r=$(measure "$scale" "$FLOOR")
        [ "$r" != fail ] && echo "$r" >>"$WORK/floor"
        r=$(measure "$scale" "$GAME")
        [ "$r" != fail ] && echo "$r" >>"$WORK/game"
    done
    stop_x
    nGame=$(wc -l <"$WORK/game")
    nFloor=$(wc -l <"$WORK/floor")
    if [ "$nGame" -eq 0 ] || [ "$nFloor" -eq 0 ]; then
        echo "  s=$scale $screen: a program never showed a drawn window (game $nGame, floor $nFloor runs)"
        MISSED=$((MISSED + 1))
        continue
    fi
    if [ "$startup" = yes ]; then
        ratio_line "start-up ms, s=$scale ($nGame+$nFloor runs)" \
            "$(cut -d' ' -f1 "$WORK/game" | median)" "$(cut -d' ' -f1 "$WORK/floor" | median)" 1.3
    fi
    ratio_line "peak RSS kB, s=$scale $screen" \
        "$(cut -d' ' -f2 "$WORK/game" | median)" "$(cut -d' ' -f2 "$WORK/floor" | median)" "$target"
done
exit $((MISSED > 0))
