# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Termination signals end the run as a confirmed close: the game in play is
counted as lost and the statistics and the card back reach the profile."""

import os
import signal
import subprocess
import sys
import tempfile
import time


def run_once(binary, sig):
    home = tempfile.mkdtemp(prefix="orvane-signal-")
    env = dict(os.environ, XDG_CONFIG_HOME=home, QT_QPA_PLATFORM="offscreen")
    proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(1.0)
    proc.send_signal(sig)
    rc = proc.wait(timeout=10)
    path = os.path.join(home, "orvane", "orvane.ini")
    text = open(path).read() if os.path.exists(path) else ""
    return rc, text


def no_display(binary):
    """No display at all, or one that is not there: one clear line, no crash."""
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for extra in ({}, {"DISPLAY": ":8765"}):
        r = subprocess.run([binary], env=dict(base, **extra), capture_output=True, text=True,
                           timeout=20)
        lines = r.stderr.strip().splitlines()
        assert r.returncode == 1, "exit code %d with %r" % (r.returncode, extra)
        assert len(lines) == 1 and "display" in lines[0], "unclear message: %r" % r.stderr
        print("ok: without a display:", lines[0])


def main(binary):
    no_display(binary)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        rc, text = run_once(binary, sig)
        name = signal.Signals(sig).name
        assert rc == 0, "%s: exit code %d" % (name, rc)
        assert "Lost=1" in text, "%s: the unfinished game was not counted:\n%s" % (name, text)
        assert "Cardback=54" in text, "%s: the card back was not written:\n%s" % (name, text)
        print("ok:", name, "settles the game and writes the profile")


if __name__ == "__main__":
    main(sys.argv[1])
