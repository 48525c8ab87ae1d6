# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two instances of the game on one profile, ending their games at the same
moment, round after round: both run and end cleanly, every game ended is
counted in the file, and the file parses whenever it is read and keeps its
other content. With SLOW_FSYNC (a library that makes fsync slow), the first
copy of each round runs on that slow disk, and every other round ends first,
so the other one's wait for the lock runs out and its game waits beside the
profile. With "held", another
program holds the profile's lock for 10 s while two games end and close;
the next start folds both in.
Usage: two_instances.py ORVANE_BINARY [ROUNDS [SLOW_FSYNC]] | two_instances.py ORVANE_BINARY held"""

import os
import shutil
import sys
import threading
import time

import harness

START = b"; kept\n[Window]\nx=5\n\n[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=57\n"


def watch(ini, stop, seen, kept):
    """Reads the profile over and over until stop is set; every read must
    parse and hold a complete record. kept gets the names of the games seen
    waiting beside it."""
    while not stop.is_set():
        kept.update(harness.journal(os.path.dirname(ini)))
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


def quiet(err, slow):
    """Nothing on standard error; on a slow disk the other copy may say once
    that its card back could not be written (the last one written wins)."""
    lines = harness.warnings(err)
    if slow:
        lines = [l for l in lines if "holds its lock); the change is kept" not in l]
    return not harness.sanitizer_report(err) and not lines


def fresh_profile(prefix):
    home = harness.temp_dir(prefix)
    ini = os.path.join(home, "orvane", "orvane.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "wb") as f:
        f.write(START)
    return home, ini


def counted(ini):
    values = harness.parse_profile(open(ini, "rb").read())["Statistics"]
    return int(values["Won"]), int(values["Lost"])


def main(binary, rounds, slow=None):
    home, ini = fresh_profile("two")
    stop, seen = threading.Event(), []
    kept = set()
    reader = threading.Thread(target=watch, args=(ini, stop, seen, kept))
    reader.start()
    ended = 0
    try:
        for r in range(rounds):
            first = harness.start_game(binary, home, preload=slow)
            second = harness.start_game(binary, home)
            # Each copy abandons its game, so each ends one game. On a slow
            # disk, every other round the slow copy goes first and is still
            # syncing when the other wants the lock.
            results = harness.end_games([first, second], settle=0.1,
                                        stagger=0.3 if slow and r % 2 == 0 else 0.0)
            ended += len(results)
            for i, (rc, err) in enumerate(results):
                assert rc == 0, "round %d, instance %d: exit code %s\n%s" % (r, i + 1, rc, err)
                assert quiet(err, slow), err
        if slow:
            assert kept, "no game ever waited beside the profile: the slow disk did not slow"
            # One more start and close folds in what still waits, and counts its own game.
            rc, err, _ = harness.run_game(binary, home)
            assert rc == 0 and quiet(err, False), (rc, err)
            ended += 1
            assert harness.journal(os.path.dirname(ini)) == [], os.listdir(os.path.dirname(ini))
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
    print("ok: %d rounds of two instances ending a game at once%s; Won + Lost went from 7 to %d, "
          "every one of the %d games ended counted; the profile parsed at all %d reads" %
          (rounds, " (one on a disk whose fsync takes 1.5 s; %d games "
           "waited beside the profile on the way)" % len(kept) if slow else "", won + lost, ended, len(seen)))


def held(binary):
    """Two games end and close while another program holds the lock for 10 s;
    the next start folds both in before it is closed."""
    home, ini = fresh_profile("held")
    folder = os.path.dirname(ini)
    holder = harness.hold_lock(folder, seconds=10)
    try:
        for i in range(2):
            rc, err, seconds = harness.run_game(binary, home, settle=0.1)
            assert rc == 0 and not harness.sanitizer_report(err), (rc, err)
            assert seconds < 2.0, "close %d took %.2f s" % (i + 1, seconds)
        assert open(ini, "rb").read() == START, "the profile changed under the lock"
        kept = harness.journal(folder)
        assert len(kept) == 2, "games kept beside the profile: %r" % os.listdir(folder)
        assert holder.poll() is None, "the lock was let go before both games closed"
    finally:
        holder.wait()
    game = harness.start_game(binary, home)
    deadline = time.time() + 30
    while counted(ini) != (3, 6) and time.time() < deadline:
        time.sleep(0.05)
    assert counted(ini) == (3, 6), "the start did not fold the kept games in: %r" % (counted(ini),)
    assert harness.journal(folder) == [], os.listdir(folder)
    rc, err = harness.end_game(game, settle=0.1)
    assert rc == 0 and not harness.sanitizer_report(err) and not harness.warnings(err), err
    assert counted(ini) == (3, 7), counted(ini)
    assert os.listdir(folder) == ["orvane.ini"], os.listdir(folder)
    shutil.rmtree(home, ignore_errors=True)
    print("ok: 2 games ended and closed during a 10 s hold of the profile's lock, each close "
          "under 2 s; both kept beside the profile (%s) and folded in by the next start; "
          "3 games ended, 3 counted" % ", ".join(kept))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[2] == "held":
        held(sys.argv[1])
    else:
        main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20,
             sys.argv[3] if len(sys.argv) > 3 else None)
