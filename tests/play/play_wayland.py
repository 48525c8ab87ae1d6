# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game on a Wayland desktop, played by pointer: a compositor (weston,
KWin or mutter) runs nested as a window inside Xvfb, so xdotool's pointer and
keys reach the game through it. At each of the compositor's scales (weston 1
and 2; KWin 1, 1.5 and 2; mutter 1 and 2), with a sound server: the dealt board
reads off a screenshot, a legal drop lands, a refused drop and a press on a
face-down card leave the board as it was, and a last legal drop lands; under
weston once more with no sound server. With the sound server, a PulseAudio
null sink, its monitor records the bell sound after each refusal and nothing
after a legal drop; where the compositor offers its own bell, the ring
requests read from the game's Wayland log stand for the sound. Where the
compositor's window shows the output's device pixels and the game draws at
that scale (1.5 too, drawn from the art made for 1.5), the cards on screen
equal the art for that scale exactly; a resampled window (mutter's nested
window shows the logical size) is read by the nearest pictures.
The buffer sizes the game commits are printed from its Wayland log.
The deal is fixed through a stand-in for time() loaded from outside.
Exits with 77 (a skip) when the compositor is not installed or cannot start.
Usage: play_wayland.py ORVANE_BINARY CARD_LIBRARY ARTIFACTS FIXED_TIME_SHIM [weston|kwin|mutter]"""

import json
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import eye
import player

SKIP = 77
SEED = 174  # a deal with legal moves at once
LOUD = 500  # a 16-bit sample louder than this is sound, not the null sink's silence
# At a fractional scale the game draws at the screen's own pixels from art
# made for it (Qt 6.5 and later): the cards on screen must equal the art for
# that scale exactly, as at whole scales.
FRACTIONAL_SCALE_ART = True


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


class Compositor:
    """A compositor of our own as a window on the X display, in a private
    runtime folder; its output is width x height logical pixels at the scale."""

    name = None
    title = None  # how its window's title begins
    device_pixels = True  # its window shows the output's device pixels

    def __init__(self, desk, runtime, scale, width=1000, height=740):
        self.desk, self.runtime, self.scale = desk, runtime, scale
        self.socket = "orvane-%s-%d-%s" % (self.name, os.getpid(), scale)
        self.env = {k: v for k, v in desk.env.items()
                    if not k.startswith("QT_") and not k.startswith("PULSE_")
                    and k != "WAYLAND_DISPLAY"}
        self.env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=self.socket)
        self.log = open(os.path.join(desk.artifacts, "%s-%sx.log" % (self.name, scale)), "w")
        # A session of its own, so that it goes with everything it started.
        self.proc = subprocess.Popen(self.command(width, height), env=self.env, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.window = None

    def command(self, width, height):
        raise NotImplementedError

    def config(self, name):
        """A private configuration folder for the compositor."""
        path = os.path.join(self.runtime, name)
        os.makedirs(path, exist_ok=True)
        return path

    @property
    def shown(self):
        """Screen pixels of its window to a logical pixel."""
        return self.scale if self.device_pixels else 1

    def started(self, timeout=30):
        """True once the socket is up and the compositor's window shows."""
        path = os.path.join(self.runtime, self.socket)
        end = time.time() + timeout
        while time.time() < end and self.proc.poll() is None:
            if os.path.exists(path):
                found = self.find_window()
                if found:
                    self.window = found
                    self.x, self.y, self.w, self.h = self.desk.geometry(self.window)
                    # The pointer is followed from the moment it enters the
                    # window; one already inside when it maps is not seen.
                    self.desk.xdo("mousemove", self.x + self.w + 4, self.y + self.h + 4)
                    time.sleep(0.1)
                    self.park()
                    return True
            time.sleep(0.1)
        return False

    def find_window(self):
        """Its window on the X display, by title (read from the tree, as not
        every compositor sets the title xdotool's search reads)."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.desk.env,
                              capture_output=True, text=True).stdout
        for line in tree.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "([^"]*)"', line)
            if m and m.group(2).startswith(self.title):
                return str(int(m.group(1), 16))
        return None

    def park(self):
        """The pointer in the output's far corner, away from the game: the
        compositor draws the pointer into its output."""
        self.desk.xdo("mousemove", self.x + self.w - 2, self.y + self.h - 2)
        time.sleep(0.1)

    def screenshot(self, path):
        """The output as the compositor's window shows it."""
        subprocess.run(["import", "-silent", "-window", self.window, path], env=self.desk.env,
                       check=True)
        return path

    def stop(self):
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.log.close()


class Weston(Compositor):
    name = "weston"
    title = "Weston Compositor"

    def command(self, width, height):
        # Pixman, since without it weston looks for a GPU.
        return ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + self.socket,
                "--width=%d" % width, "--height=%d" % height, "--scale=%d" % self.scale,
                "--idle-time=0"]


class KWin(Compositor):
    """KWin's X11 windowed backend. Its window is the output in device
    pixels; the output's scale comes from its output configuration (the
    --scale option only sizes the window). Mesa's software OpenGL is asked
    for so that compositing with OpenGL, which its system bell effect needs,
    would load; on Xvfb (no DRI3) it falls back to its software compositor,
    so the bell is not offered and the refusal is heard as the event sound."""

    name = "kwin"
    title = "KDE Wayland Compositor"

    def command(self, width, height):
        w, h = round(width * self.scale), round(height * self.scale)
        config = self.config("kwin-config")
        with open(os.path.join(config, "kwinoutputconfig.json"), "w") as f:
            json.dump([
                {"name": "outputs", "data": [{"connectorName": "X11-0", "scale": self.scale,
                                              "mode": {"width": w, "height": h,
                                                       "refreshRate": 60000}}]},
                {"name": "setups", "data": [{"lidClosed": False, "outputs": [
                    {"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0},
                     "priority": 0}]}]},
            ], f)
        self.env.update(XDG_CONFIG_HOME=config, LIBGL_ALWAYS_SOFTWARE="1", KWIN_COMPOSE="O2")
        return ["dbus-run-session", "--", "kwin_wayland", "--x11-display", self.env["DISPLAY"],
                "--socket", self.socket, "--width", str(w), "--height", str(h)]


class Mutter(Compositor):
    """mutter nested, its monitor the output's device size at the scale, with
    fractional scales turned on; its window shows the logical size."""

    name = "mutter"
    title = "mutter"
    device_pixels = False

    def command(self, width, height):
        config = self.config("mutter-config")
        os.makedirs(os.path.join(config, "glib-2.0", "settings"), exist_ok=True)
        with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
            f.write("[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n")
        self.env.update(XDG_CONFIG_HOME=config, GSETTINGS_BACKEND="keyfile",
                        MUTTER_DEBUG_DUMMY_MODE_SPECS="%dx%d" % (round(width * self.scale),
                                                                 round(height * self.scale)),
                        MUTTER_DEBUG_DUMMY_MONITOR_SCALES=str(self.scale))
        return ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11",
                "--wayland-display=" + self.socket]


# Each compositor with its program and the scales it is played at. Nested
# mutter shows its window at the logical size, so at 1.5 it shrinks the
# game's 1.5x buffer with a filter of its own that the eye cannot read the
# cards through; 1.5 is played exactly under KWin, whose window shows device
# pixels.
COMPOSITORS = {
    "weston": (Weston, "weston", (1, 2)),
    "kwin": (KWin, "kwin_wayland", (1, 1.5, 2)),
    "mutter": (Mutter, "mutter", (1, 2)),
}


class SoundServer:
    """A PulseAudio of our own whose only sink is a null sink, and a recorder
    on its monitor that notes when sound arrives."""

    def __init__(self, runtime, artifacts):
        self.socket = os.path.join(runtime, "pulse-native")
        self.env = dict(os.environ, HOME=runtime, XDG_RUNTIME_DIR=runtime,
                        PULSE_SERVER="unix:" + self.socket)
        self.log = open(os.path.join(artifacts, "pulseaudio.log"), "w")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-null-sink sink_name=orvane",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        end = time.time() + 10
        while subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if time.time() > end or self.proc.poll() is not None:
                raise AssertionError("PulseAudio did not start: see pulseaudio.log")
            time.sleep(0.1)
        self.chunks = []  # (arrival time, loudest sample) per 20 ms
        self.rec = subprocess.Popen(
            ["parec", "-d", "orvane.monitor", "--raw", "--format=s16le", "--channels=1",
             "--rate=8000", "--latency-msec=20"], env=self.env, stdout=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            data = self.rec.stdout.read(320)
            if not data:
                return
            samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
            self.chunks.append((time.time(), max(map(abs, samples), default=0)))

    def loud_since(self, t):
        return [c for c in list(self.chunks) if c[0] >= t and c[1] > LOUD]

    def heard_after(self, t, timeout=5):
        """True once sound has arrived after time t; then waits for quiet."""
        end = time.time() + timeout
        while not self.loud_since(t):
            if time.time() > end:
                return False
            time.sleep(0.05)
        self.quiet()
        return True

    def quiet(self, span=0.4, timeout=10):
        """Waits until nothing has been heard for span seconds."""
        end = time.time() + timeout
        while time.time() < end and self.loud_since(time.time() - span):
            time.sleep(0.05)

    def stop(self):
        for p in (self.rec, self.proc):
            p.terminate()
            p.wait(timeout=5)
        self.log.close()


class Bells:
    """The compositor's bell, as the game's Wayland log tells of it."""

    def __init__(self, log_path):
        self.path = log_path

    def _log(self):
        with open(self.path, errors="replace") as f:
            return f.read()

    def offered(self):
        return re.search(r'\.global\(\d+, "xdg_system_bell_v1"', self._log()) is not None

    def rings(self):
        return len(re.findall(r"xdg_system_bell_v1[@#]\d+\.ring\(", self._log()))


def read_deal(shot, picture_sets, scale, shown):
    """(name of the picture set, board) for the first set that reads a whole
    deal off the screenshot, or (None, last board read)."""
    board = None
    for name, pictures in picture_sets:
        try:
            origin = eye.resampled_origin(shot, pictures, shown, scale) if shown != scale else None
            board = eye.Board(shot, pictures, origin=origin, scale=scale, shown=shown)
        except RuntimeError:  # no board on the screen yet
            return None, None
        if all(holds for holds, _ in board.deal_checks()):
            return name, board
    return None, board


class Session:
    """The game on one compositor, read through one picture set once the deal shows."""

    def __init__(self, desk, comp, binary, library, shim, sound, label):
        self.desk, self.comp, self.label = desk, comp, label
        # Screen pixels to a board pixel, and the scale the game draws at.
        self.shown = comp.shown
        fractional = comp.scale != int(comp.scale)
        self.art = comp.scale if FRACTIONAL_SCALE_ART or not fractional else math.floor(
            comp.scale + 0.5)
        self.exact = (comp.device_pixels or comp.scale == 1) and self.shown == self.art
        # The pictures the screen is read with.
        self.read_art = self.art
        self.home = tempfile.mkdtemp(prefix="orvane-wayland-home-")
        env = dict(comp.env, QT_QPA_PLATFORM="wayland", XDG_CONFIG_HOME=self.home,
                   LD_PRELOAD=shim, ORVANE_FIXED_TIME=str(SEED), WAYLAND_DEBUG="client")
        if sound:
            env["PULSE_SERVER"] = sound.env["PULSE_SERVER"]
        else:
            # No sound server at all: one named where none listens, so none is
            # started on demand and none of the machine's own is reached.
            env["PULSE_SERVER"] = "unix:" + os.path.join(comp.runtime, "no-sound-server")
        self.log_path = os.path.join(desk.artifacts, "orvane-%s.log" % label)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.bells = Bells(self.log_path)
        self.shots = 0
        self.pictures = None
        self.origin = None

    def shot(self, step):
        self.shots += 1
        path = os.path.join(self.desk.artifacts,
                            "%s-%02d-%s.png" % (self.label, self.shots, step))
        return self.comp.screenshot(path)

    def deal(self):
        art = self.read_art
        sets = [("drawn at %sx" % art, eye.load_library(self.desk.library, art))]
        # The 1x art repeated stands in only at a whole scale: at a fractional
        # one the game shows blank cards rather than resample it.
        if self.exact and art > 1 and art == int(art):
            sets.append(("1x pixel-repeated", eye.repeated(eye.load_library(self.desk.library),
                                                           int(art))))
        # The window shows once the compositor has placed it and the game has
        # dealt; screenshots are taken until the board reads whole.
        found, board, shot = None, None, None
        end = time.time() + 30
        while time.time() < end and found is None and self.proc.poll() is None:
            time.sleep(0.5)
            shot = eye.Image.load(self.shot("deal"))
            found, board = read_deal(shot, sets, art, self.shown)
        check(self.proc.poll() is None, "%s: the game runs on Wayland" % self.label)
        if board:
            print(board.text())
        check(found is not None, "%s: the dealt board reads off the screen" % self.label)
        self.pictures = dict(sets)[found]
        if self.exact:
            print("ok: %s: the cards are %s" % (self.label, found))
            check(found == sets[0][0] and board.mismatches(shot, self.pictures) == 0,
                  "%s: every pixel of the last cards equals the art for %sx" % (self.label, art))
        else:
            self.origin = (board.ox, board.oy)
            print("%s: the window is resampled (%s screen pixels to a board pixel, drawn at "
                  "%sx): read by the nearest %sx pictures, no exact-pixel check" %
                  (self.label, self.shown, self.art, art))
        print("%s: the game commits %s" % (self.label, self.buffers()))
        return board

    def buffers(self):
        """The largest buffer and viewport the game's Wayland log shows so
        far: the main window's, as nothing else is open yet."""
        with open(self.log_path, errors="replace") as f:
            log = f.read()
        sizes = re.findall(r"create_buffer\(new id wl_buffer[#@]\d+, \d+, (\d+), (\d+),", log)
        views = re.findall(r"wp_viewport[#@]\d+\.set_destination\((\d+), (\d+)\)", log)
        def largest(sizes):
            return "x".join(max(sizes, key=lambda wh: int(wh[0]) * int(wh[1]))) if sizes else "none"
        return "buffers of %s, viewport %s" % (largest(sizes), largest(views))

    def board(self, step):
        """The board once the screen has stopped changing."""
        self.comp.park()
        last, board = None, None
        for _ in range(20):
            time.sleep(0.15)
            board = eye.Board(eye.Image.load(self.shot(step)), self.pictures, origin=self.origin,
                              scale=self.read_art, shown=self.shown)
            if last is not None and board.piles == last.piles and board.reserve == last.reserve:
                return board
            last = board
        return board

    def maps(self, name):
        """Whether a library of that name is loaded in the game."""
        with open("/proc/%d/maps" % self.proc.pid) as f:
            return name in f.read()

    def drag(self, start, end, steps=6, held=None):
        """A drag in screen pixels of the compositor's window."""
        self.desk.drag((self.comp.x + start[0], self.comp.y + start[1]),
                       (self.comp.x + end[0], self.comp.y + end[1]), steps, held)

    def log_size(self):
        return os.path.getsize(self.log_path)

    def commits_and_moves(self, since):
        """Surface commits and pointer motions in the game's Wayland log
        after byte since."""
        with open(self.log_path, errors="replace") as f:
            f.seek(since)
            log = f.read()
        return (len(re.findall(r"wl_surface[#@]\d+\.commit\(", log)),
                len(re.findall(r"wl_pointer[#@]\d+\.motion\(", log)))

    def statistics(self):
        """The Game Statistics dialog opened from the keyboard, shown, closed."""
        for key in ("alt+g", "s"):
            self.desk.xdo("key", key)
            time.sleep(0.7)
        time.sleep(1)
        self.shot("statistics")
        self.desk.xdo("key", "Escape")
        time.sleep(0.5)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


# The left part of a card's top strip, its corner index: the pointer, drawn by
# the compositor, may lie over the rest.
CORNER_SAMPLES = [(u, v) for u, v in eye.SAMPLES if u < 30]


def refused_drop(board):
    """(source pile, card index, target pile) for the last card of a pile
    dropped where the rules refuse it."""
    legal = set(board.legal_moves())
    for j, src in enumerate(board.piles):
        if not src or src[-1] > 52:
            continue
        for t, dst in enumerate(board.piles):
            if t != j and dst and (j, len(src) - 1, t) not in legal:
                return j, len(src) - 1, t
    raise AssertionError("no refused drop on this board")


def play(session, sound):
    """Legal drop, refused drop, press on a face-down card, legal drop; each
    refusal heard where there is a sound server."""
    label = session.label
    board = session.deal()
    # Drawn with shared-memory buffers alone: no graphics stack is loaded.
    for lib in ("libLLVM", "libEGL_mesa", "_dri.so", "libgallium"):
        check(not session.maps(lib), "%s: %s is not loaded" % (label, lib))
    if sound:
        sound.quiet()
    bell_offered = session.bells.offered()
    print("%s: the compositor %s its own bell" % (label, "offers" if bell_offered else
                                                  "does not offer"))

    def heard(since, rings_before, refused):
        """Whether the refusal (or its absence) came out as it should."""
        if not sound:
            return
        if bell_offered:
            end = time.time() + 3
            while refused and session.bells.rings() == rings_before and time.time() < end:
                time.sleep(0.05)
            check(session.bells.rings() == rings_before + (1 if refused else 0),
                  "%s: the compositor's bell rang %s" % (label, "once" if refused else "not"))
        elif refused:
            check(sound.heard_after(since), "%s: the refusal is heard on the sound server" % label)
        else:
            time.sleep(1.5)
            check(not sound.loud_since(since), "%s: nothing is heard after a legal drop" % label)

    def held(step, src, k, start, end):
        """Mid-drag, the run's top card shows where the pointer held it: the
        run follows one move behind, so a last nudge brings it to the end."""
        s = session.shown
        session.desk.xdo("mousemove", session.comp.x + end[0], session.comp.y + end[1] + 2 * s)
        time.sleep(0.6)
        shot = eye.Image.load(session.shot(step + "-held"))
        # Read exactly only where the screen shows the game's own pixels; the
        # rest is left to the eye, in the artifacts.
        if not session.exact or s != int(s):
            return
        x = board.ox + eye.dev(5 + 76 * src, s) + end[0] - start[0]
        y = board.oy + eye.dev(5 + 20 * k, s) + end[1] - start[1]
        # The pointer's whole logical pixel may round a pixel or so either way.
        near = math.ceil(s)
        seen = {eye.match_strip(shot, session.pictures, x + dx, y + dy, s, CORNER_SAMPLES)
                for dx in range(-near, near + 1) for dy in range(-near, near + 1)}
        check(board.piles[src][k] in seen, "%s: %s: the held run's %s shows under the pointer"
              " (its corner at %d, %d)" % (label, step, eye.card_name(board.piles[src][k]), x, y))

    def legal(step, steps=6):
        nonlocal board
        src, k, dst = [m for m in board.legal_moves() if m[0] != "R"][0]
        run = board.piles[src][k:]
        before_dst = len(board.piles[dst])
        t, rings = time.time(), session.bells.rings()
        since = session.log_size()
        start, end = board.screen_point(src, k), board.pile_point(dst)
        session.drag(start, end, steps, lambda: held(step, src, k, start, end))
        after = board = session.board(step)
        commits, moves = session.commits_and_moves(since)
        # One frame a move: a second commit each move (a repaint of the whole
        # window, say) shows here. The drag's own layer costs a commit or two
        # at each end, beside the cursor's.
        check(moves >= steps and commits <= moves * 1.25 + 8,
              "%s: %s: %d commits for %d pointer moves" % (label, step, commits, moves))
        print(after.text())
        check(len(after.piles[src]) == k and after.piles[dst][before_dst:] == run,
              "%s: %s: the run %s lands on pile %d" %
              (label, step, " ".join(map(eye.card_name, run)), dst))
        heard(t, rings, False)

    def refused(step, start, end):
        nonlocal board
        t, rings = time.time(), session.bells.rings()
        session.drag(start, end)
        after = session.board(step)
        check(after.piles == board.piles and after.reserve == board.reserve,
              "%s: %s: the board is as it was" % (label, step))
        heard(t, rings, True)

    legal("legal-drop")
    # At a whole scale the drag is drawn in a subsurface of the game's own;
    # at a fractional one through Qt's window.
    with open(session.log_path, errors="replace") as f:
        layered = re.search(r"get_subsurface\(", f.read()) is not None
    whole = session.comp.scale == int(session.comp.scale)
    check(layered == whole, "%s: the drag is drawn %s" %
          (label, "in a layer of its own" if whole else "through Qt's window"))
    check(not session.maps("libcanberra"), "%s: no sound library is loaded before the first beep"
          % label)
    src, k, dst = refused_drop(board)
    print("%s: dropping %s on %s" % (label, eye.card_name(board.piles[src][k]),
                                    eye.card_name(board.piles[dst][-1])))
    refused("refused-drop", board.screen_point(src, k), board.pile_point(dst))
    press = board.screen_point(0, 0)
    refused("face-down-press", press,
            (int(press[0] + 60 * session.shown), int(press[1] + 150 * session.shown)))
    if not bell_offered:
        check(session.maps("libcanberra"), "%s: the sound library is loaded by the first beep"
              % label)
    legal("legal-drop-after", steps=30)
    check(session.proc.poll() is None, "%s: the game still runs" % label)
    session.statistics()
    # A termination signal closes the game as a confirmed close does: the
    # beep's thread ends before the toolkit's connection to the compositor.
    session.proc.terminate()
    check(session.proc.wait(timeout=10) == 0, "%s: the game ends cleanly" % label)


def run_at(kind, scale, binary, library, artifacts, shim):
    """False when the compositor does not start."""
    runtime = tempfile.mkdtemp(prefix="orvane-wayland-")
    os.chmod(runtime, 0o700)
    name = kind.name
    desk = player.Desktop(os.path.join(artifacts, "%s-%sx" % (name, scale)), wm=False,
                          scale=math.ceil(scale))
    desk.library = library
    comp = sound = session = None
    try:
        comp = kind(desk, runtime, scale)
        if not comp.started():
            return False
        # Once without a sound server too, where the game is heard only
        # through the compositor's bell or not at all (under weston).
        for with_sound in (True, False) if name == "weston" else (True,):
            label = "%s-%sx-%s" % (name, scale, "sound" if with_sound else "no-sound-server")
            sound = SoundServer(runtime, desk.artifacts) if with_sound else None
            session = Session(desk, comp, binary, library, shim, sound, label)
            play(session, sound)
            session.stop()
            session = None
            if sound:
                sound.stop()
                sound = None
        return True
    finally:
        for part in (session, sound, comp):
            if part:
                part.stop()
        desk.close()
        shutil.rmtree(runtime, ignore_errors=True)


def skip(why):
    """A skip, unless the environment requires KWin and mutter to run (the
    Debian 13 lane installs them)."""
    if os.environ.get("ORVANE_COMPOSITORS_REQUIRED") == "1":
        raise AssertionError(why + ", and ORVANE_COMPOSITORS_REQUIRED=1 forbids a skip")
    print(why + ": skipped")
    sys.exit(SKIP)


def main(binary, library, artifacts, shim, name="weston"):
    kind, program, scales = COMPOSITORS[name]
    if not shutil.which(program):
        skip("%s is not installed" % program)
    os.makedirs(artifacts, exist_ok=True)
    for scale in scales:
        start = time.time()
        if not run_at(kind, scale, binary, library, artifacts, shim):
            skip("%s does not start here (see %s-%sx.log)" % (name, name, scale))
        print("%s at %sx: %.0f s" % (name, scale, time.time() - start))


if __name__ == "__main__":
    main(*sys.argv[1:6])
