# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""SIGTERM while another process holds the profile's lock: the game ends
within 2 s, leaves the profile as it was and its abandoned game beside it,
and the next start folds that game in and counts on from it."""

import os
import signal
import subprocess
import sys
import tempfile
import time

import player

START = "[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=57\n"


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def hold_lock(folder):
    holder = subprocess.Popen([sys.executable, "-c", "import fcntl, os, sys, time\n"
                               "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
                               "fcntl.flock(fd, fcntl.LOCK_EX)\n"
                               "print('held', flush=True)\n"
                               "time.sleep(600)\n", folder], stdout=subprocess.PIPE)
    check(holder.stdout.readline() == b"held\n", "another process holds the profile's lock")
    return holder


def main(binary, library, artifacts):
    desk = player.Desktop(artifacts)
    home = tempfile.mkdtemp(prefix="orvane-locked-")
    folder = os.path.join(home, "orvane")
    ini = os.path.join(folder, "orvane.ini")
    os.makedirs(folder)
    with open(ini, "w") as f:
        f.write(START)
    holder = None
    try:
        game = player.Game(desk, binary, library, home=home)
        game.start()
        board = game.board("locked-deal")
        check(board.piles[0][0] == 57, "the face-down cards show back 57 from the profile")

        holder = hold_lock(folder)
        begun = time.time()
        game.proc.send_signal(signal.SIGTERM)
        rc = game.wait_exit(timeout=10)
        took = time.time() - begun
        check(rc == 0, "the game ends cleanly on SIGTERM")
        check(took < 2.0, "within 2 s of SIGTERM (%.2f s)" % took)
        check(desk.gone("Patience"), "its window is gone")
        desk.settled_screenshot("locked-gone")
        check(open(ini).read() == START, "the profile is as it was: the write was skipped")
        kept = sorted(os.listdir(folder))
        check(len(kept) == 2 and kept[1].startswith("orvane.ini.game-"),
              "the abandoned game is kept beside the profile (%r)" % kept)
        holder.kill()
        holder.wait()
        holder = None

        again = player.Game(desk, binary, library, home=home)
        again.start()
        board = again.board("unlocked-deal")
        check(board.piles[0][0] == 57, "the next start reads the back from the profile")
        check(os.listdir(folder) == ["orvane.ini"] and "Lost=5\n" in open(ini).read(),
              "the next start folds the kept game into the profile")
        again.keys("alt+g", "s")
        check(desk.find_dialog("Game Statistics") is not None, "statistics open")
        desk.settled_screenshot("unlocked-statistics")
        desk.key("Escape")
        check(desk.gone("Game Statistics"), "the statistics close")
        check(again.quit() == 0, "the second run ends cleanly")
        prof = again.profile()
        check(prof["Statistics"]["Won"] == "3" and prof["Statistics"]["Lost"] == "6",
              "both abandoned games are counted on top of the old record (%r)" % prof["Statistics"])
        check(prof["Options"]["Cardback"] == "57", "the back is kept")
        check(os.listdir(folder) == ["orvane.ini"], "still nothing beside the profile")
    finally:
        if holder:
            holder.kill()
        desk.close()


if __name__ == "__main__":
    main(*sys.argv[1:4])
