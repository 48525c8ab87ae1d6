# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game on a Wayland desktop: under weston's headless backend at scale 1
and 2, the dealt board is read off a screenshot of the whole output.
At scale 2 the cards may be drawn at device resolution or as the 1x pictures
pixel-doubled; the board must read whole with one of the two.
Exits with 77 (a skip) when weston cannot start here.
Usage: play_wayland.py ORVANE_BINARY CARD_LIBRARY ARTIFACTS"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

import eye

SKIP = 77


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


class Weston:
    """A headless weston of our own, in a private runtime folder."""

    def __init__(self, runtime, scale):
        self.runtime = runtime
        self.socket = "orvane-%d-%d" % (os.getpid(), scale)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("QT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=self.socket)
        self.log = open(os.path.join(runtime, "weston.log"), "w")
        # Pixman, since without it weston waits for a GPU; --debug lets the
        # screenshooter in.
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
             "--socket=" + self.socket, "--width=1600", "--height=1200", "--scale=%d" % scale,
             "--idle-time=0"], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)

    def started(self, timeout=10):
        path = os.path.join(self.runtime, self.socket)
        end = time.time() + timeout
        while time.time() < end and self.proc.poll() is None:
            if os.path.exists(path):
                return True
            time.sleep(0.1)
        return False

    def screenshot(self, folder):
        """A PNG of the whole output, in device pixels."""
        before = set(glob.glob(os.path.join(folder, "wayland-screenshot-*.png")))
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True,
                       timeout=20, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made = set(glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))) - before
        if not made:
            raise AssertionError("weston-screenshooter wrote no picture")
        return made.pop()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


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


def run_at(scale, binary, library, artifacts):
    runtime = tempfile.mkdtemp(prefix="orvane-wayland-")
    os.chmod(runtime, 0o700)
    weston = Weston(runtime, scale)
    game = None
    try:
        if not weston.started():
            return False
        home = os.path.join(runtime, "home")
        env = dict(weston.env, QT_QPA_PLATFORM="wayland", XDG_CONFIG_HOME=home)
        log = open(os.path.join(artifacts, "orvane-%dx.log" % scale), "w")
        game = subprocess.Popen([binary], env=env, stdout=log, stderr=subprocess.STDOUT)
        one = eye.load_library(library)
        sets = [("drawn at %dx" % scale, eye.load_library(library, scale))]
        if scale > 1:
            sets.append(("1x pixel-repeated", eye.repeated(one, scale)))
        # The window shows once the compositor has placed it and the game has
        # dealt; the screenshot is taken until the board reads whole.
        found, board, path = None, None, None
        end = time.time() + 20
        while time.time() < end and found is None and game.poll() is None:
            time.sleep(0.5)
            path = weston.screenshot(runtime)
            found, board = read_deal(eye.Image.load(path), sets, scale)
        kept = os.path.join(artifacts, "wayland-%dx.png" % scale)
        if path:
            shutil.copy(path, kept)
        check(game.poll() is None, "scale %d: the game runs on Wayland" % scale)
        if board:
            print(board.text())
        check(found is not None, "scale %d: the dealt board reads off %s" % (scale, kept))
        print("ok: scale %d: the cards are %s" % (scale, found))
        return True
    finally:
        if game:
            game.terminate()
            game.wait(timeout=10)
        weston.stop()
        shutil.rmtree(runtime, ignore_errors=True)


def main(binary, library, artifacts):
    if not shutil.which("weston") or not shutil.which("weston-screenshooter"):
        print("weston is not installed: skipped")
        sys.exit(SKIP)
    os.makedirs(artifacts, exist_ok=True)
    for scale in (1, 2):
        if not run_at(scale, binary, library, artifacts):
            print("weston does not start here: skipped")
            sys.exit(SKIP)


if __name__ == "__main__":
    main(*sys.argv[1:4])
