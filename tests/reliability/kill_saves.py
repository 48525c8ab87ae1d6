# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A save is never half done: a program saving its profile a thousand times
is killed with SIGKILL at random moments, and every time the file parses,
keeps the lines it did not own and holds one complete, consistent set of
values. Two savers at once on one profile lose none of each other's values.
Usage: kill_saves.py PROFILE_SAVER [ROUNDS]"""

import os
import random
import shutil
import signal
import subprocess
import sys
import time

import harness

OWN = b"; other content\n[Window]\nx=5\ny=7\n\n"


def start_profile(ini, sections):
    """The other content, and a complete set as the first run leaves it."""
    os.makedirs(os.path.dirname(ini))
    with open(ini, "wb") as f:
        f.write(OWN)
        for s in sections:
            f.write(b"[%s]\nWon=0\nLost=0\nAverage=0\n\n" % s.encode())
        f.write(b"[Options]\n" + b"".join(b"Cardback%s=54\n" % s.encode() for s in sections))


def env_for(home):
    return dict(os.environ, XDG_CONFIG_HOME=home)


def check_file(ini, sections):
    with open(ini, "rb") as f:
        data = f.read()
    values = harness.parse_profile(data)  # strict: raises on a broken line
    assert data.startswith(OWN), "other content lost:\n%r" % data[:200]
    assert values.get("Window") == {"x": "5", "y": "7"}, values
    saves = {}
    for section in sections:
        got = values.get(section, {})
        back = values.get("Options", {}).get("Cardback" + section)
        assert set(got) == {"Won", "Lost", "Average"} and back is not None, \
            "incomplete set in %s: %r" % (section, values)
        won, lost, avg = int(got["Won"]), int(got["Lost"]), int(got["Average"])
        # Keys are written in order (the back first), so a save caught
        # half-way shows the new value in the first keys, the old in the rest.
        assert won - 1 <= avg <= lost <= won, "values from no single save: %r" % got
        assert int(back) in (54 + avg % 12, 54 + (avg + 1) % 12), \
            "card back from no save: %r" % values
        saves[section] = avg
    return saves


def kill_rounds(saver, rounds, rng):
    home = harness.temp_dir("kill")
    ini = os.path.join(home, "orvane", "orvane.ini")
    start_profile(ini, ["Statistics"])
    last, leftovers = 0, 0
    for _ in range(rounds):
        proc = subprocess.Popen([saver, "1000"], env=env_for(home), stdout=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, 0.08))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        now = check_file(ini, ["Statistics"])["Statistics"]
        assert now >= last, "the profile went back from save %d to %d" % (last, now)
        last = now
        # A kill between writing the temporary file and renaming it leaves
        # that file behind; the next save reuses it, so strays never pile up.
        temps = [n for n in os.listdir(os.path.dirname(ini)) if n.startswith("orvane.ini.")
                 and n != "orvane.ini.lock"]
        assert len(temps) <= 1, "temporary files pile up: %r" % temps
        leftovers = len(temps)
    print("ok: %d kills, the profile parsed every time (last save %d, %d temporary files left)"
          % (rounds, last, leftovers))
    shutil.rmtree(home, ignore_errors=True)


def two_savers(saver):
    home = harness.temp_dir("two")
    ini = os.path.join(home, "orvane", "orvane.ini")
    start_profile(ini, ["First", "Second"])
    procs = [subprocess.Popen([saver, "500", s], env=env_for(home), stdout=subprocess.DEVNULL)
             for s in ("First", "Second")]
    for p in procs:
        assert p.wait(timeout=300) == 0, "a saver failed"
    saves = check_file(ini, ["First", "Second"])
    assert saves == {"First": 500, "Second": 500}, "a save was lost: %r" % saves
    print("ok: two savers at once, 500 saves each, none lost")
    shutil.rmtree(home, ignore_errors=True)


def main(saver, rounds):
    seed = int(os.environ.get("ORVANE_KILL_SEED", time.time()))
    print("kill_saves: seed %d" % seed)
    kill_rounds(saver, rounds, random.Random(seed))
    two_savers(saver)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200)
