# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two instances of the game on one profile, ending their games at the same
moment, round after round: both run and end cleanly, every game ended is
counted in the file, and the file parses whenever it is read and keeps its
other content. Usage: two_instances.py ORVANE_BINARY [ROUNDS]"""

import os
import shutil
import sys
import threading

import harness

START = b"; kept\n[Window]\nx=5\n\n[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=57\n"


def watch(ini, stop, seen):
    """Reads the profile over and over until stop is set; every read must
    parse and hold a complete record."""
    while not stop.is_set():
        try:
            data = open(ini, "rb").read()
        except OSError as e:
            seen.append("unreadable: %s" % e)
            continue
        try:
            stats = harness.parse_profile(data)["Statistics"]
            int(stats["Won"]), int(stats["Lost"]), int(stats["Average"])
        except (ValueError, KeyError) as e:
            seen.append("%r in %r" % (e, data))
        seen.append(None)


def main(binary, rounds):
    home = harness.temp_dir("two")
    ini = os.path.join(home, "orvane", "orvane.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "wb") as f:
        f.write(START)
    stop, seen = threading.Event(), []
    reader = threading.Thread(target=watch, args=(ini, stop, seen))
    reader.start()
    ended = 0
    try:
        for r in range(rounds):
            first = harness.start_game(binary, home)
            second = harness.start_game(binary, home)
            # Each copy abandons its game, so each ends one game.
            results = harness.end_games([first, second], settle=0.1)
            ended += len(results)
            for i, (rc, err) in enumerate(results):
                assert rc == 0, "round %d, instance %d: exit code %s\n%s" % (r, i + 1, rc, err)
                assert not harness.sanitizer_report(err) and not harness.warnings(err), err
    finally:
        stop.set()
        reader.join()
    bad = [s for s in seen if s is not None]
    assert not bad, bad[:5]
    data = open(ini, "rb").read()
    values = harness.parse_profile(data)
    assert data.startswith(b"; kept\n[Window]\nx=5\n"), data
    assert values["Options"]["Cardback"] == "57", values
    won, lost = int(values["Statistics"]["Won"]), int(values["Statistics"]["Lost"])
    assert (won, lost) == (3, 4 + ended), "Won %d, Lost %d after %d games abandoned over " \
        "Won=3, Lost=4" % (won, lost, ended)
    # Every game stood at the same few percent; the average moved towards them.
    assert 0 <= int(values["Statistics"]["Average"]) < 2500, values
    shutil.rmtree(home, ignore_errors=True)
    print("ok: %d rounds of two instances ending a game at once; Won + Lost went from 7 to %d, "
          "every game counted; the profile parsed at all %d reads" %
          (rounds, won + lost, len(seen)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20)
