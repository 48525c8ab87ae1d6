# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One game's end killed at every step that writes: strace delivers SIGKILL on
entry to the Nth call of each system call of the write path, for every N the
run makes. Each run starts beside a temporary file that an earlier killed
writer left. Each kill leaves the old profile or the new one, byte for byte,
and temporary files that the next write removes.
Usage: kill_game_end.py GAME_END [STRACE]"""

import collections
import os
import shutil
import subprocess
import sys

import harness

SYSCALLS = ["mkdir", "openat", "flock", "getdents64", "unlinkat", "fchmod", "write", "fsync",
            "close", "rename", "renameat", "renameat2"]
OLD = b"; kept\n[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=57\n"


STRACE = sys.argv[2] if len(sys.argv) > 2 else "strace"


def run(game_end, home, strace_args):
    env = dict(os.environ, XDG_CONFIG_HOME=home)
    return subprocess.run([STRACE, "-qq", "-f", *strace_args, game_end], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)


STALE = "orvane.ini.tmp-Stale1"


def reset(ini):
    with open(ini, "wb") as f:
        f.write(OLD)
    with open(os.path.join(os.path.dirname(ini), STALE), "wb") as f:
        f.write(b"[Statistics]\nWon=3\n")


def temporaries(folder):
    return [n for n in os.listdir(folder) if n != "orvane.ini"]


def main(game_end):
    home = harness.temp_dir("game-end")
    # Run from a folder without the card library: the pictures play no part
    # in the write path, and decoding them starts threads, whose start-up
    # under a sanitizer makes writes of its own in no fixed number.
    alone = os.path.join(home, "bin")
    os.makedirs(alone)
    game_end = shutil.copy2(game_end, alone)
    folder = os.path.join(home, "orvane")
    ini = os.path.join(folder, "orvane.ini")
    os.makedirs(folder)
    reset(ini)
    trace = os.path.join(home, "trace")
    r = run(game_end, home, ["-o", trace, "-e", "trace=" + ",".join(SYSCALLS)])
    assert r.returncode == 0, r.stderr
    new = open(ini, "rb").read()
    assert new != OLD and b"Lost=5\n" in new, new
    calls = collections.Counter(line.split()[1].split("(")[0] for line in open(trace)
                                if "(" in line and "resumed>" not in line)
    os.remove(trace)
    outcomes = collections.Counter()
    for name in SYSCALLS:
        for n in range(1, calls[name] + 1):
            reset(ini)
            r = run(game_end, home, ["-o", "/dev/null", "-e", "trace=" + name,
                                     "-e", "inject=%s:signal=SIGKILL:when=%d" % (name, n)])
            assert r.returncode in (-9, 137), "%s #%d: not killed (%d)" % (name, n, r.returncode)
            data = open(ini, "rb").read()
            assert data in (OLD, new), "%s #%d left a record that never existed:\n%s" % (
                name, n, data.decode("latin-1"))
            left = temporaries(folder)
            # The stale one, and the killed writer's own.
            assert len(left) <= 2 and all(t.startswith("orvane.ini.tmp-") for t in left), \
                "%s #%d: %r" % (name, n, left)
            outcomes["old" if data == OLD else "new"] += 1
    reset(ini)
    assert run(game_end, home, []).returncode == 0
    assert open(ini, "rb").read() == new and not temporaries(folder), temporaries(folder)
    shutil.rmtree(home, ignore_errors=True)
    print("ok: %d kills at %s; %d left the old record, %d the new one, never a mix"
          % (sum(outcomes.values()), ", ".join("%s x%d" % (s, calls[s]) for s in SYSCALLS
                                                if calls[s]), outcomes["old"], outcomes["new"]))


if __name__ == "__main__":
    main(sys.argv[1])
