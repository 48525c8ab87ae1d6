# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""One game's end killed at every step that writes: strace delivers SIGKILL on
entry to the Nth call of each system call of the write path, for every N the
run makes. Each run starts beside a temporary file that an earlier killed
writer left. Each kill leaves the old profile or the new one, byte for byte,
and temporary files that the next write removes.
Then the same with a game that another copy kept beside the profile, which
the game's end folds in: after each kill, one more whole run leaves no file
beside the profile and a record that counts the kept game exactly once (and
the killed run's game once it reached the file).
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
# A game lost at 10 % by another copy that could not get the lock.
KEPT = "orvane.ini.game-Kept0001"
KEPT_ENTRY = b"orvane journal 1\nStatistics\n1\n3 10 0 0 0 0 0 0\nend\n"


def reset(ini, kept=False):
    with open(ini, "wb") as f:
        f.write(OLD)
    folder = os.path.dirname(ini)
    for name in os.listdir(folder):
        if name.startswith("orvane.ini.game-"):
            os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, STALE), "wb") as f:
        f.write(b"[Statistics]\nWon=3\n")
    if kept:
        with open(os.path.join(folder, KEPT), "wb") as f:
            f.write(KEPT_ENTRY)


def temporaries(folder):
    return [n for n in os.listdir(folder) if n != "orvane.ini"]


def lost(ini):
    return int(harness.parse_profile(open(ini, "rb").read())["Statistics"]["Lost"])


def kill_each(game_end, home, ini, calls, kept, check):
    """Runs the game's end once for each kill and checks what it left."""
    outcomes = collections.Counter()
    for name in SYSCALLS:
        for n in range(1, calls[name] + 1):
            reset(ini, kept)
            r = run(game_end, home, ["-o", "/dev/null", "-e", "trace=" + name,
                                     "-e", "inject=%s:signal=SIGKILL:when=%d" % (name, n)])
            assert r.returncode in (-9, 137), "%s #%d: not killed (%d)" % (name, n, r.returncode)
            outcomes[check("%s #%d" % (name, n))] += 1
    return outcomes


def count_calls(game_end, home, trace):
    r = run(game_end, home, ["-o", trace, "-e", "trace=" + ",".join(SYSCALLS)])
    assert r.returncode == 0, r.stderr
    calls = collections.Counter(line.split()[1].split("(")[0] for line in open(trace)
                                if "(" in line and "resumed>" not in line)
    os.remove(trace)
    return calls


def summary(calls):
    return ", ".join("%s x%d" % (s, calls[s]) for s in SYSCALLS if calls[s])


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
    calls = count_calls(game_end, home, trace)
    new = open(ini, "rb").read()
    assert new != OLD and b"Lost=5\n" in new, new

    def plain(what):
        data = open(ini, "rb").read()
        assert data in (OLD, new), "%s left a record that never existed:\n%s" % (
            what, data.decode("latin-1"))
        left = temporaries(folder)
        # The stale one, and the killed writer's own.
        assert len(left) <= 2 and all(t.startswith("orvane.ini.tmp-") for t in left), \
            "%s: %r" % (what, left)
        return "old" if data == OLD else "new"

    outcomes = kill_each(game_end, home, ini, calls, False, plain)
    reset(ini)
    assert run(game_end, home, []).returncode == 0
    assert open(ini, "rb").read() == new and not temporaries(folder), temporaries(folder)

    # The kept game folded in: Lost 4, plus the kept game, plus this run's.
    reset(ini, kept=True)
    folding = count_calls(game_end, home, trace)
    folded = open(ini, "rb").read()
    assert b"Lost=6\n" in folded and not temporaries(folder), (folded, temporaries(folder))

    # The start folds the kept game in first, on its own.
    started = OLD.replace(b"Lost=4\nAverage=2500\n", b"Lost=5\nAverage=2312\n")

    def with_kept(what):
        data = open(ini, "rb").read()
        assert data in (OLD, started, folded), "%s left a record that never existed:\n%s" % (
            what, data.decode("latin-1"))
        # One more whole run settles what the kill left, and adds its own game.
        assert run(game_end, home, []).returncode == 0, what
        want = 7 if data == folded else 6
        assert lost(ini) == want, "%s: Lost=%d after the next run, not %d (%s)" % (
            what, lost(ini), want, "the killed run's game reached the file" if data == folded
            else "only the kept game and the next run's")
        assert not temporaries(folder), "%s: %r" % (what, temporaries(folder))
        return {OLD: "old", started: "started"}.get(data, "new")

    kept = kill_each(game_end, home, ini, folding, True, with_kept)
    shutil.rmtree(home, ignore_errors=True)
    print("ok: %d kills at %s; %d left the old record, %d the new one, never a mix"
          % (sum(outcomes.values()), summary(calls), outcomes["old"], outcomes["new"]))
    print("ok: with a kept game to fold in, %d kills at %s; %d left the old record, %d the kept "
          "game folded in at the start, %d the new one; the next run always counted the kept "
          "game once" % (sum(kept.values()), summary(folding), kept["old"], kept["started"],
                         kept["new"]))


if __name__ == "__main__":
    main(sys.argv[1])
