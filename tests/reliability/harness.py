# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared pieces of the reliability checks: running the real game offscreen
in a private profile folder and ending it the way the desktop does."""

import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WARNING = "cannot write the profile"


def temp_dir(prefix):
    return tempfile.mkdtemp(prefix="orvane-%s-" % prefix)


def _pipes(pid):
    try:
        fds = os.listdir("/proc/%d/fd" % pid)
        return sum(os.readlink("/proc/%d/fd/%s" % (pid, f)).startswith("pipe:") for f in fds)
    except OSError:
        return 0


def _reachable_copy(binary):
    """The game and its card library copied where any user can run them: a
    build tree under a private folder (a clone in /root) is out of another
    user's reach."""
    folder = tempfile.mkdtemp(prefix="orvane-bin-")
    os.chmod(folder, 0o755)
    atexit.register(shutil.rmtree, folder, True)
    source = os.path.dirname(os.path.abspath(binary))
    for name in (os.path.basename(binary), "orvane-cards.dat"):
        if os.path.exists(os.path.join(source, name)):
            shutil.copy2(os.path.join(source, name), folder)
    return os.path.join(folder, os.path.basename(binary))


def start_game(binary, config_home, cwd=None, user=None, preload=None):
    """Starts the game and returns once it handles termination signals (its
    signal pipe exists: the child gets no other pipe from us). Without a
    config_home, neither XDG_CONFIG_HOME nor HOME is set; user is a uid to run
    as; preload a library to load into the game first."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if preload:
        env["LD_PRELOAD"] = preload
        # Under AddressSanitizer its runtime is then not the first library.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                     "verify_asan_link_order=0"]))
    if config_home is None:
        env.pop("XDG_CONFIG_HOME", None)
        env.pop("HOME", None)
    else:
        env["XDG_CONFIG_HOME"] = config_home
    if user is not None:
        binary = _reachable_copy(binary)
    err = tempfile.TemporaryFile()
    proc = subprocess.Popen([binary], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=err, user=user)
    proc.err = err
    deadline = time.time() + 60
    while _pipes(proc.pid) < 2:
        if proc.poll() is not None or time.time() > deadline:
            break
        time.sleep(0.02)
    return proc


def end_game(proc, settle=0.3, sig=signal.SIGTERM):
    """Lets the game run a moment, ends it with the signal; returns the exit
    code (or "hung") and what it wrote on standard error. The peak memory of
    the run, in kilobytes, is left in proc.peak_kb, the seconds from the
    signal to the end in proc.end_seconds."""
    return end_games([proc], settle, sig)[0]


def end_games(procs, settle=0.3, sig=signal.SIGTERM, stagger=0.0):
    """end_game for several games at the same moment, or stagger seconds
    apart: each gets the signal before any is waited for. A list of (exit
    code, standard error)."""
    time.sleep(settle)
    signalled = time.time()
    for i, proc in enumerate(procs):
        if i and stagger:
            time.sleep(stagger)
        if proc.poll() is None:
            proc.send_signal(sig)
    return [_wait_end(proc, signalled) for proc in procs]


def _wait_end(proc, signalled):
    rc, proc.peak_kb = "hung", 0
    deadline = time.time() + 60
    while time.time() < deadline:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            rc = os.waitstatus_to_exitcode(status)
            proc.returncode, proc.peak_kb = rc, usage.ru_maxrss
            break
        time.sleep(0.01)
    proc.end_seconds = time.time() - signalled
    if rc == "hung":
        proc.kill()
        proc.wait()
    proc.err.seek(0)
    text = proc.err.read().decode("utf-8", "replace")
    proc.err.close()
    return rc, text


def hold_lock(folder, seconds=600):
    """Another process holding the writers' lock on the folder for the
    seconds given, or until killed; returns once it holds it."""
    os.makedirs(folder, exist_ok=True)
    holder = subprocess.Popen([sys.executable, "-c", "import fcntl, os, sys, time\n"
                               "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
                               "fcntl.flock(fd, fcntl.LOCK_EX)\n"
                               "print('held', flush=True)\n"
                               "time.sleep(float(sys.argv[2]))\n", folder, str(seconds)],
                              stdout=subprocess.PIPE)
    assert holder.stdout.readline() == b"held\n"
    return holder


def journal(folder):
    """The games kept beside the profile, waiting to be folded in."""
    return sorted(n for n in os.listdir(folder) if n.startswith("orvane.ini.game-"))


def run_game(binary, config_home, cwd=None, settle=0.3, user=None):
    proc = start_game(binary, config_home, cwd, user)
    rc, err = end_game(proc, settle)
    return rc, err, proc.end_seconds


def warnings(stderr_text):
    return [line for line in stderr_text.splitlines() if WARNING in line]


def sanitizer_report(stderr_text):
    return "Sanitizer" in stderr_text or "runtime error:" in stderr_text


def parse_profile(data, strict=True):
    """The profile as {section: {key: value}}, first entry of a key winning,
    as the game reads it. Strict: a line that is not part of a well-formed
    profile raises ValueError; otherwise such lines are passed over."""
    sections, current = {}, None
    for raw in data.decode("latin-1").split("\n"):
        line = raw.strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].strip(), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key.strip(), value.strip())
        elif strict:
            raise ValueError("not a profile line: %r" % raw)
    return sections
