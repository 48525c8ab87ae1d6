# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two instances of the game on one profile: both run, both end cleanly, and
the profile stays a valid file that keeps its other content. Each instance
counts on top of what it read when its game began, so the one that writes
last decides the record. Usage: two_instances.py ORVANE_BINARY"""

import os
import shutil
import sys

import harness

START = b"; kept\n[Window]\nx=5\n\n[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=57\n"


def main(binary):
    home = harness.temp_dir("two")
    ini = os.path.join(home, "orvane", "orvane.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "wb") as f:
        f.write(START)
    first = harness.start_game(binary, home)
    second = harness.start_game(binary, home)
    results = [harness.end_game(first), harness.end_game(second, settle=0)]
    for i, (rc, err) in enumerate(results):
        assert rc == 0, "instance %d: exit code %s\n%s" % (i + 1, rc, err)
        assert not harness.sanitizer_report(err) and not harness.warnings(err), err
    data = open(ini, "rb").read()
    values = harness.parse_profile(data)
    assert data.startswith(b"; kept\n[Window]\nx=5\n"), data
    assert values["Options"]["Cardback"] == "57", values
    # Both abandoned a game on top of Lost=4; the second write replaced the first.
    assert values["Statistics"]["Won"] == "3", values
    assert values["Statistics"]["Lost"] == "5", values
    shutil.rmtree(home, ignore_errors=True)
    print("ok: two instances ran; the profile is valid; Lost went from 4 to 5, not 6: "
          "the instance that wrote last replaced the other's record")


if __name__ == "__main__":
    main(sys.argv[1])
