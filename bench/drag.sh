#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drag latency and CPU time per drag step of the game beside a bare Qt window (the floor), on a real X server.
#
# Usage: bench/drag.sh [game binary or build folder] [floor binary]
# At device scale 1 (1280 x 1024 screen), 1.5 (QT_SCALE_FACTOR=1.5, 1920 x
# 1536 screen) and 2 (QT_SCALE_FACTOR=2, 2560 x 1600
# screen): LAUNCHES launches (default 4), each of the game and the floor side
# by side, which orvane_dragwatch (see its header for the whole method) drags
# by turns, DRAGS drags each (default 4) of STEPS timed pointer moves
# (default 100). The two swap sides, and which starts first, from one launch
# to the next: the side or start order alone has moved a program's median by
# up to 8%, so an even number of launches is best. It presses on the fourth pile's seven-card run with XTEST
# and times each move from just before the XTEST request to the last XDamage
# event (raw rectangles) before a QUIET ms pause (default 10: a move every
# 11 ms or so, near a mouse's 125 reports a second, so the programs do not
# fall idle between moves as they would at longer pauses; the longest spread
# of one move's damage is shown, and must stay well below the pause).
# Latency: the median over all moves of all launches. CPU per step: the
# time all the program's threads spent on a CPU over all drags (schedstat,
# ns) / all moves; beside it the same from /proc/PID/stat's user + system
# ticks, which at 10 ms a tick is too coarse for a ratio over a few hundred
# moves of well under a millisecond each.
# X_SCALES (default "1 1.5 2") picks the X rows.
# Then the same on Wayland at each scale of WAYLAND_SCALES: two westons of
# our own side by side (their X11 backend, inside the private Xvfb), one
# program on each; the damage watched is that of weston's output window, so
# the latency includes weston's repaint, alike for both.
set -u

LAUNCHES=${LAUNCHES:-4}
DRAGS=${DRAGS:-4}
STEPS=${STEPS:-100}
QUIET=${QUIET:-10}

. "$(dirname "$0")/xserver.sh"
bench_setup drag orvane_dragwatch "$@"

# Launch $2 of both programs at scale $1; the game's lines go to file
# "game", the floor's to "floor". The two swap sides of the screen from one
# launch to the next.
launch() {
    local out=$WORK/launch game=0 first=$GAME second=$FLOOR
    if [ $(($2 % 2)) -eq 0 ]; then
        game=1 first=$FLOOR second=$GAME
    fi
    # On Wayland the compositor gives the scale; Qt's factor stays 1.
    local qtScale=$1
    [ ${#ON_WAYLAND[@]} -gt 0 ] && qtScale=1
    watch_at "$qtScale" --scale "$1" --drags "$DRAGS" --steps "$STEPS" --quiet "$QUIET" "${ON_WAYLAND[@]}" \
        "$first" "$second" >"$out" 2>>"$WORK/errors" || {
        echo "launch failed" >>"$WORK/game"
        echo "launch failed" >>"$WORK/floor"
    }
    awk -v p="$game" '$2 == p {$2 = ""; print}' "$out" >>"$WORK/game"
    awk -v p=$((1 - game)) '$2 == p {$2 = ""; print}' "$out" >>"$WORK/floor"
    # This launch's own latency ratio and the game's side, to show how far
    # launches scatter.
    local g f side=l
    [ "$game" -eq 1 ] && side=r
    g=$(awk -v p="$game" '$1 == "step" && $2 == p {print $3}' "$out" | median)
    f=$(awk -v p=$((1 - game)) '$1 == "step" && $2 == p {print $3}' "$out" | median)
    awk -v g="$g" -v f="$f" -v side=$side 'BEGIN {if (f > 0) printf "%.2f%s ", g / f, side}' \
        >>"$WORK/spread"
}

# Figures of one program's lines: "median-last-ms median-first-ms p90-last-ms
# moves missed failed-launches cpu-ms-per-step run-ms-per-step
# longest-spread-ms".
figures() {
    local last first p90
    last=$(awk '$1 == "step" {print $2}' "$1" | median)
    first=$(awk '$1 == "step" {print $3}' "$1" | median)
    p90=$(awk '$1 == "step" {print $2}' "$1" | sort -g | awk '{v[NR] = $1} END {print NR ? v[int(NR * 0.9 + 0.5)] : "nan"}')
    awk -v last="$last" -v first="$first" -v p90="$p90" '
        $1 == "step" {n++; if ($2 - $3 > spread) spread = $2 - $3}
        $1 == "miss" {miss++} $1 == "launch" {failed++}
        $1 == "drag" {cpu += $2; run += $3; steps += $4}
        END {printf "%s %s %s %d %d %d %.5f %.5f %.3f\n", last, first, p90, n, miss, failed,
             steps ? cpu / steps : -1, steps ? run / steps : -1, spread}' "$1"
}

# The rows of one scale, $1; $2 is "Wayland " for the Wayland rows. The X
# server (and the westons) must be running; they are stopped here.
scale_rows() {
    local scale=$1 on=$2
    : >"$WORK/game"
    : >"$WORK/floor"
    : >"$WORK/spread"
    for n in $(seq "$LAUNCHES"); do
        launch "$scale" "$n"
    done
    stop_westons
    stop_x
    read -r gLast gFirst gP90 gN gMiss gFail gCpu gRun gSpread <<<"$(figures "$WORK/game")"
    read -r fLast fFirst fP90 fN fMiss fFail fCpu fRun fSpread <<<"$(figures "$WORK/floor")"
    if [ "$gN" -eq 0 ] || [ "$fN" -eq 0 ]; then
        echo "  ${on}s=$scale: no timed move (game $gN, floor $fN); $(sort -u "$WORK/errors" | head -3)"
        MISSED=$((MISSED + 1))
        : >"$WORK/errors"
        return
    fi
    ratio_line "${on}latency to last damage ms, s=$scale" "$gLast" "$fLast" 1.1
    printf '  %-40s %10.3f %10.3f %7.3f\n' "  to first damage ms (median)" "$gFirst" "$fFirst" \
        "$(awk -v g="$gFirst" -v f="$fFirst" 'BEGIN {print (f > 0) ? g / f : -1}')"
    printf '  %-40s %10.3f %10.3f\n' "  to last damage ms (90th percentile)" "$gP90" "$fP90"
    printf '  %-40s %s\n' "  each launch's ratio (game l/r)" "$(cat "$WORK/spread")"
    printf '  %-40s %10s %10s\n' "  damaged pixels per move (median)" \
        "$(awk '$1 == "step" {print $4}' "$WORK/game" | median)" \
        "$(awk '$1 == "step" {print $4}' "$WORK/floor" | median)"
    printf '  %-40s %10.3f %10.3f\n' "  longest first-to-last damage of a move" "$gSpread" "$fSpread"
    ratio_line "${on}CPU per step ms, s=$scale" "$gRun" "$fRun" "$CPU_TARGET"
    printf '  %-40s %10.4f %10.4f %7.3f\n' "  user+sys per step ms (stat ticks)" "$gCpu" "$fCpu" \
        "$(awk -v g="$gCpu" -v f="$fCpu" 'BEGIN {print (f > 0) ? g / f : -1}')"
    printf '  %-40s %10s %10s\n' "  moves timed / missed / failed launches" "$gN/$gMiss/$gFail" "$fN/$fMiss/$fFail"
    if [ "$gMiss" -gt 0 ] || [ "$fMiss" -gt 0 ] || [ "$gFail" -gt 0 ] || [ "$fFail" -gt 0 ]; then
        MISSED=$((MISSED + 1))
        grep -v QStandardPaths "$WORK/errors" | sort -u | head -3 | sed 's/^/    /'
    fi
    : >"$WORK/errors"
}

echo "Drag on a real X server, game / floor ($LAUNCHES launches x $DRAGS drags x $STEPS moves each, quiet $QUIET ms)"
printf '  %-40s %10s %10s %7s\n' "" "game" "floor" "ratio"
ON_WAYLAND=()
CPU_TARGET=1.3
for scale in ${X_SCALES-1 1.5 2}; do
    case $scale in
    1) screen=1280x1024 ;;
    1.5) screen=1920x1536 ;;
    *) screen=2560x1600 ;;
    esac
    start_x "$screen" || exit 1
    scale_rows "$scale" ""
done

# On Wayland CPU per step is held to the floor's.
CPU_TARGET=1.0
WAYLAND_SCALES=${WAYLAND_SCALES:-"1 2"}
if ! have_weston; then
    echo "  Wayland: weston is needed"
    exit 1
fi
for scale in $WAYLAND_SCALES; do
    # Two outputs of 700 x 600 logical pixels side by side.
    start_x "$((1420 * scale))x$((620 * scale))" || exit 1
    ON_WAYLAND=()
    for n in 0 1; do
        start_weston "$scale" 700 600 || break
        ON_WAYLAND+=(--wayland$n "$WESTON_DISPLAY" --window$n "$WESTON_WINDOW")
    done
    if [ ${#ON_WAYLAND[@]} -ne 8 ]; then
        MISSED=$((MISSED + 1))
        stop_westons
        stop_x
        continue
    fi
    scale_rows "$scale" "Wayland "
done
exit $((MISSED > 0))
