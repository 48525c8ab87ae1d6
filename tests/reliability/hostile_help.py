# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real game, on a display at scale 2, opening help folders built to
attack it: images and style sheets that are FIFOs, devices, a 2 GB sparse
file, paths and links that lead out of the folder, pages nested thousands
deep and a page of 200 MB. For each, F1 shows the help window, the game ends
0 on SIGTERM with bounded memory, and strace sees nothing outside the folder
touched, nor the FIFOs opened.
Usage: hostile_help.py ORVANE CARDLIB STRACE"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "play"))
import player  # noqa: E402

GAME, CARDLIB, STRACE = sys.argv[1:4]
MAX_KB = 400 * 1024


def nested(n):
    return "<table><tr><td>" * n + "x" + "</td></tr></table>" * n


# Each case: what it is, the help page shown at F1, and what else the help
# folder holds (name: "fifo", "sparse", "-> target" for a link, or contents).
CASES = [
    ("a FIFO as an image and as a style sheet",
     '<head><link rel="stylesheet" type="text/css" href="pipe.css"></head>'
     '<p>FIFOs</p><img src="pipe.png">',
     {"pipe.png": "fifo", "pipe.css": "fifo"}),
    ("devices as images and as a style sheet",
     '<head><link rel="stylesheet" type="text/css" href="/dev/zero"></head>'
     '<img src="/dev/zero"><img src="file:///dev/urandom">'
     '<img src="zero.png"><img src="random.png">',
     {"zero.png": "-> /dev/zero", "random.png": "-> /dev/urandom"}),
    ("a 2 GB sparse image", '<img src="big.png">', {"big.png": "sparse"}),
    ("paths and links out of the folder",
     '<head><link rel="stylesheet" type="text/css" href="file://{outside}/secret.css">'
     '<link rel="stylesheet" type="text/css" href="out.css"></head>'
     '<body background="../../outside/secret.png">'
     '<img src="file:///etc/shadow"><img src="../../etc/shadow"><img src="/etc/shadow">'
     '<img src="{outside}/secret.png"><img src="out.png"><img src="outdir/secret.png">'
     '<table background="file://{outside}/secret.png"><tr><td>x</td></tr></table>',
     {"out.png": "-> ../../outside/secret.png", "out.css": "-> {outside}/secret.css",
      "outdir": "-> ../../outside"}),
    ("3,000 tables inside each other", nested(3000), {}),
    ("30,000 tables inside each other", nested(30000), {}),
    ("a page of 200 MB", None, {}),
]


def make_folder(root, page, files):
    bin_dir = os.path.join(root, "bin")
    help_dir = os.path.join(bin_dir, "help")
    outside = os.path.join(root, "outside")
    for d in (help_dir, outside, os.path.join(root, "etc"), os.path.join(root, "home")):
        os.makedirs(d)
    shutil.copy2(GAME, bin_dir)
    shutil.copy2(CARDLIB, bin_dir)
    # What the page reaches for outside the folder, so a touch shows in the trace.
    for name in ("secret.png", "secret.css", "../etc/shadow"):
        with open(os.path.join(outside, name), "w") as f:
            f.write("p { color: red }\n")
    index = os.path.join(help_dir, "index.html")
    if page is None:
        with open(index, "w") as f:
            line = "<p>Two hundred megabytes of help, line after line.</p>\n"
            f.write(line * (200 * 1024 * 1024 // len(line)))
    else:
        with open(index, "w") as f:
            f.write(page.replace("{outside}", outside))
    for name, what in files.items():
        path = os.path.join(help_dir, name)
        if what == "fifo":
            os.mkfifo(path)
        elif what == "sparse":
            with open(path, "wb") as f:
                f.truncate(2 << 30)
        elif what.startswith("-> "):
            os.symlink(what[3:].replace("{outside}", outside), path)
    return os.path.join(bin_dir, os.path.basename(GAME)), help_dir, outside


def game_pid(tracer, binary):
    """The game, the child of strace, once it runs the game's binary."""
    end = time.time() + 10
    while time.time() < end:
        try:
            with open("/proc/%d/task/%d/children" % (tracer.pid, tracer.pid)) as f:
                for child in f.read().split():
                    if os.readlink("/proc/%s/exe" % child) == binary:
                        return int(child)
        except OSError:
            pass
        time.sleep(0.05)
    return None


def peak_kb(pid):
    """The game's peak memory so far; None once it has ended."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def first_path(line):
    """The path a traced call names first (readlink's answer comes after it)."""
    start = line.find('"')
    end = line.find('"', start + 1)
    return line[start + 1:end] if start >= 0 and end > start else ""


def run_case(desktop, what, page, files):
    root = tempfile.mkdtemp(prefix="orvane-hostile-help-")
    try:
        binary, help_dir, outside = make_folder(root, page, files)
        trace = os.path.join(root, "trace")
        # No session bus: D-Bus's start of one through the display, which
        # takes its own time, plays no part here.
        env = dict(desktop.env, XDG_CONFIG_HOME=os.path.join(root, "home"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(root, "no-bus"))
        tracer = subprocess.Popen([STRACE, "-f", "-qq", "-o", trace, "-e", "trace=%file",
                                   binary], env=env, cwd=os.path.join(root, "home"),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        faults = []
        pid = game_pid(tracer, binary)
        window = desktop.find_window("Patience", timeout=30)
        if not window or pid is None:
            tracer.kill()
            return ["the game window did not appear"]
        desktop.xdo("windowfocus", "--sync", window)
        desktop.focused(window)
        desktop.xdo("key", "F1")
        if not desktop.find_window("Orvane Help", timeout=20):
            faults.append("no help window within 20 s of F1")
        time.sleep(0.5)  # the page painted, its images drawn at scale 2
        kb = peak_kb(pid)
        if kb is None:
            faults.append("the game ended after F1")
        elif kb > MAX_KB:
            faults.append("grew to %d MB" % (kb // 1024))
        if kb is not None:
            os.kill(pid, signal.SIGTERM)
        try:
            _, err = tracer.communicate(timeout=30)
            if tracer.returncode != 0:
                faults.append("ended %d on SIGTERM: %s" % (tracer.returncode, err.decode()[-300:]))
        except subprocess.TimeoutExpired:
            faults.append("still running 30 s after SIGTERM")
            for p in (pid, tracer.pid):
                try:
                    os.kill(p, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            tracer.communicate()
        if not desktop.gone("Patience", timeout=10):
            faults.append("its window stayed")
        fifos = [os.path.join(help_dir, n) for n, w in files.items() if w == "fifo"]
        with open(trace, errors="replace") as f:
            for line in f:
                path = first_path(line)
                touched = [p for p in (outside, os.path.join(root, "etc"), "/etc/shadow",
                                       "/dev/zero", "/dev/urandom") if path.startswith(p)]
                opened = path in fifos and "open" in line
                if touched or opened:
                    faults.append("touched: " + line.strip()[:200])
                    break
        return faults
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    artifacts = tempfile.mkdtemp(prefix="orvane-hostile-help-shots-")
    desktop = player.Desktop(artifacts, wm=False, scale=2)
    failed = False
    try:
        for what, page, files in CASES:
            start = time.time()
            faults = run_case(desktop, what, page, files)
            print("%s: %s (%.1f s)" % (what, "; ".join(faults) or "ok", time.time() - start))
            failed = failed or bool(faults)
    finally:
        desktop.close()
        shutil.rmtree(artifacts, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
