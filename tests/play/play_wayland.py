# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game on a Wayland desktop, played by pointer: weston's X11 backend runs
as a window inside Xvfb, so xdotool's pointer and keys reach the game through
the compositor. At scale 1 and 2, once with a sound server and once with none:
the dealt board reads off a screenshot (at 2x drawn at device resolution or as
the 1x pictures pixel-doubled), a legal drop lands, a refused drop and a press
on a face-down card leave the board as it was, and a last legal drop lands.
With the sound server, a PulseAudio null sink, its monitor records the bell
sound after each refusal and nothing after a legal drop; where the compositor
offers its own bell, the ring requests read from the game's Wayland log stand
for the sound. With no sound server the game plays on as before.
The deal is fixed through a stand-in for time() loaded from outside.
Exits with 77 (a skip) when weston cannot start here.
Usage: play_wayland.py ORVANE_BINARY CARD_LIBRARY ARTIFACTS FIXED_TIME_SHIM"""

import os
import re
import shutil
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


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


class Weston:
    """A weston of our own as a window on the X display, in a private runtime
    folder; its output is width x height logical pixels at the scale."""

    def __init__(self, desk, runtime, scale, width=1000, height=740):
        self.desk, self.runtime = desk, runtime
        self.socket = "orvane-%d-%d" % (os.getpid(), scale)
        self.env = {k: v for k, v in desk.env.items()
                    if not k.startswith("QT_") and not k.startswith("PULSE_")
                    and k != "WAYLAND_DISPLAY"}
        self.env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=self.socket)
        self.log = open(os.path.join(desk.artifacts, "weston-%dx.log" % scale), "w")
        # Pixman, since without it weston looks for a GPU.
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + self.socket,
             "--width=%d" % width, "--height=%d" % height, "--scale=%d" % scale,
             "--idle-time=0"], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def started(self, timeout=15):
        """True once the socket is up and weston's window shows on the display."""
        path = os.path.join(self.runtime, self.socket)
        end = time.time() + timeout
        while time.time() < end and self.proc.poll() is None:
            if os.path.exists(path):
                # Its window is known by its class; the title is set in a way
                # xdotool's name search does not read.
                found = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"],
                                       env=self.desk.env, capture_output=True, text=True)
                if found.stdout.split():
                    self.window = found.stdout.split()[-1]
                    self.x, self.y, self.w, self.h = self.desk.geometry(self.window)
                    # Weston follows the pointer from the moment it enters
                    # its window; one already inside when it maps is not seen.
                    self.desk.xdo("mousemove", self.x + self.w + 4, self.y + self.h + 4)
                    time.sleep(0.1)
                    self.park()
                    return True
            time.sleep(0.1)
        return False

    def park(self):
        """The pointer in the output's far corner, away from the game: weston
        draws the pointer into its output, even once it has left the window."""
        self.desk.xdo("mousemove", self.x + self.w - 2, self.y + self.h - 2)
        time.sleep(0.1)

    def screenshot(self, path):
        """The output in device pixels, as weston shows it in its window."""
        subprocess.run(["import", "-silent", "-window", self.window, path], env=self.desk.env,
                       check=True)
        return path

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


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


def read_deal(shot, picture_sets, scale):
    """(name of the picture set, board) for the first set that reads a whole
    deal off the screenshot, or (None, last board read)."""
    board = None
    for name, pictures in picture_sets:
        try:
            board = eye.Board(shot, pictures, scale=scale)
        except RuntimeError:  # no board on the screen yet
            return None, None
        if all(holds for holds, _ in board.deal_checks()):
            return name, board
    return None, board


class Session:
    """The game on one weston, read through one picture set once the deal shows."""

    def __init__(self, desk, weston, binary, library, shim, sound, label):
        self.desk, self.weston, self.label = desk, weston, label
        self.scale = desk.scale
        self.home = tempfile.mkdtemp(prefix="orvane-wayland-home-")
        env = dict(weston.env, QT_QPA_PLATFORM="wayland", XDG_CONFIG_HOME=self.home,
                   LD_PRELOAD=shim, ORVANE_FIXED_TIME=str(SEED), WAYLAND_DEBUG="client")
        if sound:
            env["PULSE_SERVER"] = sound.env["PULSE_SERVER"]
        else:
            # No sound server at all: one named where none listens, so none is
            # started on demand and none of the machine's own is reached.
            env["PULSE_SERVER"] = "unix:" + os.path.join(weston.runtime, "no-sound-server")
        self.log_path = os.path.join(desk.artifacts, "orvane-%s.log" % label)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.bells = Bells(self.log_path)
        self.shots = 0
        self.pictures = None

    def shot(self, step):
        self.shots += 1
        path = os.path.join(self.desk.artifacts,
                            "%s-%02d-%s.png" % (self.label, self.shots, step))
        return self.weston.screenshot(path)

    def deal(self):
        one = eye.load_library(self.desk.library)
        sets = [("drawn at %dx" % self.scale, eye.load_library(self.desk.library, self.scale))]
        if self.scale > 1:
            sets.append(("1x pixel-repeated", eye.repeated(one, self.scale)))
        # The window shows once the compositor has placed it and the game has
        # dealt; screenshots are taken until the board reads whole.
        found, board = None, None
        end = time.time() + 30
        while time.time() < end and found is None and self.proc.poll() is None:
            time.sleep(0.5)
            found, board = read_deal(eye.Image.load(self.shot("deal")), sets, self.scale)
        check(self.proc.poll() is None, "%s: the game runs on Wayland" % self.label)
        if board:
            print(board.text())
        check(found is not None, "%s: the dealt board reads off the screen" % self.label)
        print("ok: %s: the cards are %s" % (self.label, found))
        self.pictures = dict(sets)[found]
        return board

    def board(self, step):
        """The board once the screen has stopped changing."""
        self.weston.park()
        last, board = None, None
        for _ in range(20):
            time.sleep(0.15)
            board = eye.Board(eye.Image.load(self.shot(step)), self.pictures, scale=self.scale)
            if last is not None and board.piles == last.piles and board.reserve == last.reserve:
                return board
            last = board
        return board

    def maps(self, name):
        """Whether a library of that name is loaded in the game."""
        with open("/proc/%d/maps" % self.proc.pid) as f:
            return name in f.read()

    def drag(self, start, end):
        """A drag in output pixels, as the pointer moves on the X display."""
        self.desk.drag((self.weston.x + start[0], self.weston.y + start[1]),
                       (self.weston.x + end[0], self.weston.y + end[1]))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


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

    def legal(step):
        nonlocal board
        src, k, dst = [m for m in board.legal_moves() if m[0] != "R"][0]
        run = board.piles[src][k:]
        before_dst = len(board.piles[dst])
        t, rings = time.time(), session.bells.rings()
        session.drag(board.screen_point(src, k), board.pile_point(dst))
        after = board = session.board(step)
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
    check(not session.maps("libcanberra"), "%s: no sound library is loaded before the first beep"
          % label)
    src, k, dst = refused_drop(board)
    print("%s: dropping %s on %s" % (label, eye.card_name(board.piles[src][k]),
                                    eye.card_name(board.piles[dst][-1])))
    refused("refused-drop", board.screen_point(src, k), board.pile_point(dst))
    press = board.screen_point(0, 0)
    refused("face-down-press", press, (press[0] + 60 * session.scale, press[1] + 150 * session.scale))
    if not bell_offered:
        check(session.maps("libcanberra"), "%s: the sound library is loaded by the first beep"
              % label)
    legal("legal-drop-after")
    check(session.proc.poll() is None, "%s: the game still runs" % label)
    # A termination signal closes the game as a confirmed close does: the
    # beep's thread ends before the toolkit's connection to the compositor.
    session.proc.terminate()
    check(session.proc.wait(timeout=10) == 0, "%s: the game ends cleanly" % label)


def run_at(scale, binary, library, artifacts, shim):
    """False when weston does not start."""
    runtime = tempfile.mkdtemp(prefix="orvane-wayland-")
    os.chmod(runtime, 0o700)
    desk = player.Desktop(os.path.join(artifacts, "%dx" % scale), wm=False, scale=scale)
    desk.library = library
    weston = sound = session = None
    try:
        weston = Weston(desk, runtime, scale)
        if not weston.started():
            return False
        for with_sound in (True, False):
            label = "%dx-%s" % (scale, "sound" if with_sound else "no-sound-server")
            sound = SoundServer(runtime, desk.artifacts) if with_sound else None
            session = Session(desk, weston, binary, library, shim, sound, label)
            play(session, sound)
            session.stop()
            session = None
            if sound:
                sound.stop()
                sound = None
        return True
    finally:
        for part in (session, sound, weston):
            if part:
                part.stop()
        desk.close()
        shutil.rmtree(runtime, ignore_errors=True)


def main(binary, library, artifacts, shim):
    if not shutil.which("weston"):
        print("weston is not installed: skipped")
        sys.exit(SKIP)
    os.makedirs(artifacts, exist_ok=True)
    for scale in (1, 2):
        if not run_at(scale, binary, library, artifacts, shim):
            print("weston does not start here (see weston-%dx.log): skipped" % scale)
            sys.exit(SKIP)


if __name__ == "__main__":
    main(*sys.argv[1:5])
