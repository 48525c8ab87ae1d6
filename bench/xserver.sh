# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the X benchmarks: a private X server of a given size, Wayland compositors on it, medians, target lines.

XPID=
WORK=
WESTON_PIDS=()
# Reads the script's arguments, [game binary or build folder] [floor binary],
# into GAME and FLOOR, and WATCH (the watcher named by $2, beside the floor);
# checks that they and the X tools are there; makes WORK, and has it and the
# X server go when the script ends. $1 names the script.
bench_setup() {
    local name=$1 tool bin
    GAME=${3:-build/bin/orvane}
    # A build folder stands for the programs in its bin folder.
    [ -d "$GAME" ] && GAME=$GAME/bin/orvane
    FLOOR=${4:-$(dirname "$GAME")/orvane_floor}
    WATCH=${WATCH:-$(dirname "$FLOOR")/$2}
    for tool in Xvfb xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name: $tool is needed" >&2
            exit 1
        fi
    done
    for bin in "$GAME" "$FLOOR" "$WATCH"; do
        if [ ! -x "$bin" ]; then
            echo "$name: no program at $bin" >&2
            exit 1
        fi
    done
    WORK=$(mktemp -d "/tmp/orvane-$name-XXXXXX")
    trap 'stop_westons; stop_x; rm -rf "$WORK"' EXIT
}

# Runs the watcher with a throwaway profile at device scale $1, with the rest
# of the arguments.
watch_at() {
    local home
    home=$(mktemp -d "$WORK/home-XXXXXX")
    XDG_CONFIG_HOME=$home QT_SCALE_FACTOR=$1 "$WATCH" "${@:2}"
}

# Starts Xvfb with a WIDTHxHEIGHT screen on a display nobody uses and points
# DISPLAY at it.
start_x() {
    local n
    for n in $(seq 71 140); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            DISPLAY=":$n"
            break
        fi
    done
    export DISPLAY
    Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    XPID=$!
    for _ in $(seq 250); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    echo "no X server on $DISPLAY" >&2
    return 1
}

stop_x() {
    if [ -n "$XPID" ]; then
        kill "$XPID" 2>/dev/null
        wait "$XPID" 2>/dev/null
    fi
    XPID=
}

# Whether weston can run here, for the Wayland rows.
have_weston() {
    command -v weston >/dev/null && command -v xdotool >/dev/null
}

# Starts a weston as a window on the X display, its output $2 x $3 logical
# pixels at scale $1 (the window is that times the scale), on a socket of
# its own in a private runtime folder; sets WESTON_DISPLAY (the socket's
# whole path, which a client takes for WAYLAND_DISPLAY) and WESTON_WINDOW
# (its X window). A background of one colour, no panel and no
# animations, so what changes on the output is the program's window alone.
start_weston() {
    local n=${#WESTON_PIDS[@]} before w runtime socket
    runtime=$WORK/runtime-$n socket=orvane-bench-$$-$n
    mkdir -p -m 700 "$runtime"
    printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\nlocking=false\n' \
        >"$WORK/weston.ini"
    before=$(xdotool search --class "Weston Compositor" 2>/dev/null)
    # Pixman, since without it weston looks for a GPU.
    XDG_RUNTIME_DIR=$runtime weston --config="$WORK/weston.ini" --backend=x11-backend.so \
        --use-pixman --socket="$socket" --width="$2" --height="$3" --scale="$1" \
        >"$WORK/weston-$n.log" 2>&1 &
    WESTON_PIDS+=($!)
    for _ in $(seq 250); do
        if [ -e "$runtime/$socket" ]; then
            for w in $(xdotool search --class "Weston Compositor" 2>/dev/null); do
                if ! grep -qx "$w" <<<"$before"; then
                    WESTON_WINDOW=$w
                    WESTON_DISPLAY=$runtime/$socket
                    return 0
                fi
            done
        fi
        sleep 0.02
    done
    echo "weston did not start on $DISPLAY: $(tail -2 "$WORK/weston-$n.log")" >&2
    return 1
}

stop_westons() {
    local pid
    for pid in "${WESTON_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    WESTON_PIDS=()
}

# Runs the watcher as watch_at does, the programs on Wayland; the scale is
# the compositor's.
watch_wayland() {
    local home
    home=$(mktemp -d "$WORK/home-XXXXXX")
    XDG_CONFIG_HOME=$home WAYLAND_DISPLAY=$WESTON_DISPLAY QT_QPA_PLATFORM=wayland "$WATCH" "$@"
}

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# Prints "LABEL  GAME  FLOOR  RATIO  (target <= T)  PASS|FAIL" and records a miss in MISSED.
MISSED=0
ratio_line() {
    local verdict
    verdict=$(awk -v g="$2" -v f="$3" -v t="$4" -v label="$1" 'BEGIN {
        r = (f > 0) ? g / f : -1
        ok = (f > 0 && r <= t)
        printf "  %-40s %10.3f %10.3f %7.3f  (target <= %s)  %s\n", label, g, f, r, t, (ok ? "PASS" : "FAIL")
        exit !ok
    }') || MISSED=$((MISSED + 1))
    echo "$verdict"
}
