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
# Then the same on Wayland: a weston of our own (its X11 backend, inside the
# private Xvfb) at each scale of WAYLAND_SCALES, the two programs started on
# it by turns at their own size and timed to the settled picture of weston's
# output; their start-up may not be above the floor's there.
set -u

RUNS=${RUNS:-10}
RSS_RUNS=${RSS_RUNS:-5}

. "$(dirname "$0")/xserver.sh"
bench_setup startup orvane_startwatch "$@"

# One run: prints "milliseconds-to-drawn-window peak-RSS-kB cpu-ms", or "fail".
measure() {
    watch_at "$1" --fill "$2" 2>/dev/null || echo fail
}
measure_wayland() {
    watch_wayland --window "$WESTON_WINDOW" "$1" 2>/dev/null || echo fail
}

# Runs $1 (a measuring function) $2 times on the floor and the game by turns,
# into files "floor" and "game"; false if either never showed a drawn window.
alternate() {
    local r
    : >"$WORK/game"
    : >"$WORK/floor"
    for _ in $(seq "$2"); do
        r=$("$1" "${@:3}" "$FLOOR")
        [ "$r" != fail ] && echo "$r" >>"$WORK/floor"
        r=$("$1" "${@:3}" "$GAME")
        [ "$r" != fail ] && echo "$r" >>"$WORK/game"
    done
    [ -s "$WORK/game" ] && [ -s "$WORK/floor" ]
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
    # Alternate the two, so both see the same machine.
    alternate measure "$runs" "$scale"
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

# Scales on Wayland, and the memory target at each (as on X11 at the
# window's own size).
WAYLAND_SCALES=${WAYLAND_SCALES:-"1:1.15 2:1.25"}
if ! have_weston; then
    echo "  Wayland: weston is needed"
    exit 1
fi
for entry in $WAYLAND_SCALES; do
    scale=${entry%%:*} target=${entry#*:}
    start_x "$((1400 * scale))x$((1000 * scale))" || exit 1
    if ! start_weston "$scale" 700 600; then
        MISSED=$((MISSED + 1))
        stop_x
        continue
    fi
    alternate measure_wayland "$RUNS"
    ok=$?
    stop_westons
    stop_x
    if [ "$ok" -ne 0 ]; then
        echo "  Wayland s=$scale: a program never showed a drawn window"
        MISSED=$((MISSED + 1))
        continue
    fi
    n="$(wc -l <"$WORK/game")+$(wc -l <"$WORK/floor")"
    ratio_line "Wayland start-up ms, s=$scale ($n runs)" \
        "$(cut -d' ' -f1 "$WORK/game" | median)" "$(cut -d' ' -f1 "$WORK/floor" | median)" 1.0
    ratio_line "Wayland peak RSS kB, s=$scale" \
        "$(cut -d' ' -f2 "$WORK/game" | median)" "$(cut -d' ' -f2 "$WORK/floor" | median)" "$target"
done
exit $((MISSED > 0))
