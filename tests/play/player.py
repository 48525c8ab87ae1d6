# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the real game as a person would: a real X display, real input events
from xdotool, screenshots read back with the card pictures."""

import ctypes
import ctypes.util
import math
import os
import shutil
import subprocess
import tempfile
import time

import eye


def poll(read, done, timeout=10):
    """read() until done(value) holds or the deadline passes; the last value.
    A window manager slow to pass on input it holds, or a busy processor, can
    leave the screen unchanged for a while after the input."""
    end = time.time() + timeout
    while True:
        value = read()
        if done(value) or time.time() > end:
            return value


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Desktop:
    """An X server, with a window manager unless wm is False, torn down at the
    end. At scale s the screen is s times larger and Qt draws every program on
    it at s device pixels to a logical one."""

    def __init__(self, artifacts, wm=True, scale=1):
        self.artifacts = artifacts
        self.scale = scale
        os.makedirs(artifacts, exist_ok=True)
        r, w = os.pipe()
        size = "%dx%dx24" % (round(1024 * scale), round(768 * scale))
        # No reset when the last client leaves: without a window manager a
        # short-lived xdotool can be the last, and a program connecting
        # during the reset is turned away.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size,
                                      "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        for var in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR"):
            self.env.pop(var, None)
        if scale != 1:
            self.env["QT_SCREEN_SCALE_FACTORS"] = str(scale)
        self.wm = None
        if wm and shutil.which("openbox"):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        self.shots = 0

    def close(self):
        for p in (self.wm, self.xvfb):
            if p:
                p.terminate()
                p.wait(timeout=10)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def find_window(self, name, timeout=10):
        """The id of a visible window whose title contains name, or None."""
        end = time.time() + timeout
        while time.time() < end:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               env=self.env, capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                return ids[-1]
            time.sleep(0.1)
        return None

    def focused(self, window, timeout=5):
        """Waits until the window holds the keyboard focus; False if it never
        does. A window manager gives the focus a moment after a window maps or
        a dialog closes, and keys typed before that reach no window."""
        end = time.time() + timeout
        while time.time() < end:
            r = subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True,
                               text=True)
            if r.stdout.strip() == str(window):
                return True
            time.sleep(0.05)
        return False

    def find_dialog(self, name, timeout=5):
        """find_window for a window that keys go to next: found, then given
        the time to take the focus."""
        window = self.find_window(name, timeout)
        if window:
            self.focused(window)
        return window

    def gone(self, name, timeout=5):
        end = time.time() + timeout
        while time.time() < end:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               env=self.env, capture_output=True, text=True)
            if not r.stdout.split():
                return True
            time.sleep(0.1)
        return False

    def geometry(self, window):
        """Screen position and size of a window's client area."""
        out = subprocess.run(["xwininfo", "-id", window], env=self.env, check=True,
                             capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                values[k.strip()] = v.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def client_message(self, window, name, data, to_root=False):
        """Sends an X client message about a window: straight to it, or to the
        root window for the window manager, as a pager does."""
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x.XOpenDisplay(self.env["DISPLAY"].encode())
        if not dpy:
            raise RuntimeError("cannot open the display")
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = int(window)
        ev.xclient.message_type = x.XInternAtom(dpy, name.encode(), 0)
        ev.xclient.format = 32
        for i, v in enumerate(data):
            ev.xclient.data[i] = x.XInternAtom(dpy, v.encode(), 0) if isinstance(v, str) else v
        # SubstructureRedirect and SubstructureNotify reach the window manager.
        target, mask = (x.XDefaultRootWindow(dpy), (1 << 20) | (1 << 19)) if to_root else \
            (int(window), 0)
        x.XSendEvent(dpy, target, 0, mask, ctypes.byref(ev))
        x.XFlush(dpy)
        x.XCloseDisplay(dpy)

    def request_close(self, window):
        """The close request a window manager or a pager makes."""
        if self.wm:
            self.client_message(window, "_NET_CLOSE_WINDOW", [0, 2], to_root=True)
        else:
            self.client_message(window, "WM_PROTOCOLS", ["WM_DELETE_WINDOW", 0])

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, label))
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def settled_screenshot(self, label):
        """A screenshot once the screen has stopped changing."""
        time.sleep(0.15)
        last = None
        for _ in range(20):
            path = self.screenshot(label)
            with open(path, "rb") as f:
                data = f.read()
            if data == last:
                return path
            last = data
            time.sleep(0.1)
        return path

    def drag(self, start, end, steps=6, held=None):
        """A drag from start to end; held, if given, is called with the button
        still down once the pointer is at the end."""
        (x0, y0), (x1, y1) = start, end
        self.xdo("mousemove", x0, y0)
        time.sleep(0.05)
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        if held:
            held()
        self.xdo("mousemove", x1 + math.ceil(self.scale), y1)
        time.sleep(0.05)
        self.xdo("mouseup", 1)
        time.sleep(0.1)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", k)
            time.sleep(0.15)


class Game:
    """The orvane program with a profile of its own."""

    def __init__(self, desktop, binary, library, home=None, args=(), env=None):
        self.desktop, self.binary, self.library = desktop, binary, library
        self.extra_env = dict(env or {})
        self.home = home or tempfile.mkdtemp(prefix="orvane-play-")
        self.pictures = eye.load_library(library, desktop.scale)
        self.args = list(args)
        self.proc = None

    def start(self):
        # An extra variable set to None is left out of the game's environment.
        env = dict(self.desktop.env, XDG_CONFIG_HOME=self.home)
        env.update(self.extra_env)
        env = {k: v for k, v in env.items() if v is not None}
        self.log = open(os.path.join(self.desktop.artifacts, "orvane.log"), "a")
        self.proc = subprocess.Popen([self.binary, *self.args], env=env, stdout=self.log,
                                     stderr=self.log)
        self.window = self.desktop.find_window("Patience")
        if not self.window:
            raise AssertionError("the game window did not appear")
        # The window as it first opens, for the README and the help.
        time.sleep(0.5)
        self.window_screenshot("window-start.png")
        # Tall enough that the longest pile a game can build stays in view.
        self.desktop.xdo("windowmove", "--sync", self.window, 0, 0)
        s = self.desktop.scale
        self.desktop.xdo("windowsize", "--sync", self.window, round(700 * s), round(720 * s))
        # Only a window manager can be asked to activate a window.
        self.desktop.xdo("windowactivate" if self.desktop.wm else "windowfocus", "--sync",
                         self.window)
        time.sleep(0.3)

    def window_screenshot(self, name):
        """The game window alone, title bar and all (for the README and the help)."""
        path = os.path.join(self.desktop.artifacts, name)
        subprocess.run(["import", "-frame", "-window", self.window, path], env=self.desktop.env,
                       check=True)
        return path

    def board(self, label):
        path = self.desktop.settled_screenshot(label)
        return eye.Board(eye.Image.load(path), self.pictures, scale=self.desktop.scale)

    def board_when(self, label, done):
        """The board once done(board) holds, or as it is at the deadline."""
        return poll(lambda: self.board(label), done)

    def keys(self, *keys):
        """Keys for the game window, typed once it holds the focus again."""
        self.desktop.focused(self.window)
        self.desktop.key(*keys)

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout=timeout)

    def quit(self):
        """Alt+F4, answering Yes if the game asks; returns the exit code."""
        self.keys("alt+F4")
        if self.desktop.find_dialog("Abandon Game", timeout=3):
            self.desktop.key("Return")
        return self.wait_exit()

    def profile(self):
        """The profile as {section: {key: value}}."""
        values, section = {}, None
        path = os.path.join(self.home, "orvane", "orvane.ini")
        with open(path) as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = values.setdefault(line[1:-1], {})
                elif "=" in line and section is not None:
                    k, v = line.split("=", 1)
                    section.setdefault(k.strip(), v.strip())
        return values

    def play_move(self, board, move):
        """Drags the run of a move; returns the run's cards."""
        src, k, dst = move
        if src == "R":
            start, run = board.screen_point(0, k, reserve=True), [board.reserve[k]]
        else:
            start, run = board.screen_point(src, k), board.piles[src][k:]
        self.desktop.drag(start, board.pile_point(dst))
        return run
