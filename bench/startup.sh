#!/bin/bash
# Start-up of the game beside a bare Qt window: time to a drawn window, peak memory, CPU time.
#
# Usage: bench/startup.sh [game binary or build folder] [floor binary]
# Runs each program RUNS times (default 10) under a private X server, each run
# with a throwaway profile, and prints the medians and the two ratios.
set -u

GAME=${1:-build/bin/orvane}
# A build folder stands for the programs in its bin folder.
[ -d "$GAME" ] && GAME=$GAME/bin/orvane
FLOOR=${2:-$(dirname "$GAME")/orvane_floor}
WATCH=${WATCH:-$(dirname "$FLOOR")/orvane_startwatch}
RUNS=${RUNS:-10}

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "startup.sh: $tool is needed" >&2
        exit 1
    fi
done
for bin in "$GAME" "$FLOOR" "$WATCH"; do
    if [ ! -x "$bin" ]; then
        echo "startup.sh: no program at $bin" >&2
        exit 1
    fi
done

WORK=$(mktemp -d /tmp/orvane-startup-XXXXXX)
XPID=
cleanup() {
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 71 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        DISP=":$n"
        break
    fi
done
Xvfb "$DISP" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
export DISPLAY=$DISP
for _ in $(seq 200); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.02
done

# One run: prints "milliseconds-to-drawn-window peak-RSS-kB cpu-ms", or
# "fail". The watcher starts the program, grabs its window off the X server
# every millisecond until the picture is not one colour and stays the same
# for 100 ms, reads /proc, and ends the program.
measure() {
    local home
    home=$(mktemp -d "$WORK/home-XXXXXX")
    XDG_CONFIG_HOME=$home "$WATCH" "$1" 2>/dev/null || echo fail
}

median() {
    sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

: >"$WORK/game"
: >"$WORK/floor"
# Alternate the two, so both see the same machine.
for i in $(seq "$RUNS"); do
    r=$(measure "$FLOOR")
    [ "$r" != fail ] && echo "$r" >>"$WORK/floor"
    r=$(measure "$GAME")
    [ "$r" != fail ] && echo "$r" >>"$WORK/game"
done

nGame=$(wc -l <"$WORK/game")
nFloor=$(wc -l <"$WORK/floor")
if [ "$nGame" -eq 0 ] || [ "$nFloor" -eq 0 ]; then
    echo "startup.sh: a program never showed a drawn window (game $nGame, floor $nFloor runs)" >&2
    exit 1
fi
gT=$(cut -d' ' -f1 "$WORK/game" | median)
gM=$(cut -d' ' -f2 "$WORK/game" | median)
gC=$(cut -d' ' -f3 "$WORK/game" | median)
fT=$(cut -d' ' -f1 "$WORK/floor" | median)
fM=$(cut -d' ' -f2 "$WORK/floor" | median)
fC=$(cut -d' ' -f3 "$WORK/floor" | median)

echo "Start-up, medians of $nGame game and $nFloor floor runs (display $DISP)"
printf '  %-28s %10s %10s\n' "" "game" "floor"
printf '  %-28s %10s %10s\n' "to drawn window (ms)" "$gT" "$fT"
printf '  %-28s %10s %10s\n' "peak RSS, VmHWM (kB)" "$gM" "$fM"
printf '  %-28s %10s %10s\n' "CPU time, user+sys (ms)" "$gC" "$fC"
awk -v gt="$gT" -v ft="$fT" -v gm="$gM" -v fm="$fM" 'BEGIN {
    rt = gt / ft; rm = gm / fm
    printf "  %-44s %8.3f  (target <= 1.3)  %s\n", "start-up / floor", rt, rt <= 1.3 ? "PASS" : "FAIL"
    printf "  %-44s %8.3f  (target <= 1.2)  %s\n", "peak RSS / floor", rm, rm <= 1.2 ? "PASS" : "FAIL"
    exit !(rt <= 1.3 && rm <= 1.2)
}'
