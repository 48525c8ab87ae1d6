# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A won game as a player: a deal the solver proves winnable, chosen from
outside the program through time(), played to the end with the solver's line;
then the finished board, the status line, beeps for presses, the Won count in
the profile at once, and F2 dealing without a question."""

import os
import re
import subprocess
import sys
import threading
import time

import eye
import player

SEED = 174  # a deal orvane-solve wins in 50 moves


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def solve(tool, seed):
    """The deal as board lines and the winning line as (source, index, target)."""
    out = subprocess.run([tool, str(seed)], check=True, capture_output=True, text=True).stdout
    lines = out.splitlines()
    board = [line.split() for line in lines[:8]]
    check(lines[8].startswith("WIN"), "orvane-solve wins seed %d: %s" % (seed, lines[8]))
    moves = []
    for line in lines[9:]:
        m = re.match(r"\s*\d+\. (R|\d):(\d+) \S+ -> (\d)$", line)
        check(m is not None or not line.strip(), "a move line: %r" % line)
        if m:
            src = "R" if m.group(1) == "R" else int(m.group(1))
            moves.append((src, int(m.group(2)), int(m.group(3))))
    return board, moves


class Bells:
    """Counts the bells rung on the display."""

    def __init__(self, watcher, env):
        self.count = 0
        self.proc = subprocess.Popen([watcher], env=env, stdout=subprocess.PIPE, text=True)
        check(self.proc.stdout.readline().strip() == "ready", "the bell watcher listens")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            if line.strip() == "bell":
                self.count += 1

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)


def status_text(game, label):
    """The status line as read off the screen."""
    # import rings the bell when it is done unless told to keep quiet.
    shot = os.path.join(game.desktop.artifacts, "status-%s.png" % label)
    subprocess.run(["import", "-silent", "-frame", "-window", game.window, shot],
                   env=game.desktop.env, check=True)
    big = os.path.join(game.desktop.artifacts, "status-%s-big.png" % label)
    subprocess.run(["convert", shot, "-gravity", "South", "-crop", "100%x30+0+0", "+repage",
                    "-colorspace", "Gray", "-resize", "300%", big], check=True)
    return subprocess.run(["tesseract", big, "-", "--psm", "7"], capture_output=True,
                          text=True).stdout.strip()


def main(binary, library, artifacts, tool, shim, watcher):
    deal, line = solve(tool, SEED)
    desk = player.Desktop(artifacts)
    bells = Bells(watcher, desk.env)
    try:
        game = player.Game(desk, binary, library,
                           env={"LD_PRELOAD": shim, "ORVANE_FIXED_TIME": str(SEED)})
        game.start()
        board = game.board("deal")
        print(board.text())
        for i in range(7):
            shown = [eye.card_name(c) for c in board.piles[i]]
            meant = ["##" if c.startswith("[") else c for c in deal[i]]
            check(shown == meant, "pile %d is the deal of seed %d" % (i, SEED))
        reserve = [eye.card_name(c) for c in board.reserve]
        check(reserve == ["##" if c.startswith("[") else c for c in deal[7]],
              "the reserve is the deal of seed %d" % SEED)

        # The solver's line, press by press; the piles' lengths tell where to drop.
        lengths = [len(p) for p in board.piles]
        reserve_len = len(board.reserve)
        bells_before = bells.count
        for n, (src, k, dst) in enumerate(line):
            if src == "R":
                start = board.screen_point(0, k, reserve=True)
                reserve_len -= 1
                run = 1
            else:
                start = board.screen_point(src, k)
                run = lengths[src] - k
                lengths[src] = k
            drop = (board.ox + 5 + 76 * dst + 35, board.oy + 5 + 20 * max(lengths[dst] - 1, 0) + 50)
            desk.drag(start, drop)
            lengths[dst] += run
            if n == len(line) - 2:
                status = status_text(game, "before-last")
                print("status before the last drop:", status)
                check("Game Complete" in status and "100" not in status,
                      "the status line reads short of 100 % before the last drop")
        check(bells.count == bells_before, "no drop of the line was refused")

        # The window manager may still hold the last drags: wait for the won board.
        board = game.board_when("won", lambda b: sorted(map(len, b.piles)) == [0] * 3 + [13] * 4)
        print(board.text())
        complete = [p for p in board.piles if p]
        check(len(complete) == 4 and len(board.piles) == 7 and not board.reserve,
              "four piles and an empty reserve")
        for p in complete:
            names = [eye.card_name(c) for c in p]
            suit = names[0][-1]
            check(names == [r + suit for r in
                            "K Q J 10 9 8 7 6 5 4 3 2 A".split()],
                  "a pile of %s from King to Ace" % suit)
        status = status_text(game, "won")
        print("status after the last drop:", status)
        check(re.search(r"Game Complete\s*:\s*100\s*%", status) is not None,
              "the status line reads 'Game Complete : 100 %'")
        prof = game.profile()["Statistics"]
        check(int(prof["Won"]) == 1 and int(prof["Lost"]) == 0,
              "the profile counts the win at once (%r)" % prof)

        # The game is over: presses on cards and on the board only beep.
        for press in (board.screen_point(0, 12), board.screen_point(3, 0)):
            before = bells.count
            desk.drag(press, (press[0] + 80, press[1] + 40))
            end = time.time() + 3
            while bells.count == before and time.time() < end:
                time.sleep(0.05)
            check(bells.count == before + 1, "a press on the finished board beeps once")
        check(game.board("pressed").piles == board.piles, "and moves nothing")

        # F2 after a win deals at once, with no question.
        game.keys("F2")
        check(desk.find_window("Abandon Game", timeout=2) is None, "F2 asks nothing after a win")
        fresh = game.board("new-deal")
        check(all(len(p) == 7 for p in fresh.piles) and len(fresh.reserve) == 3,
              "F2 dealt a new game")
        check(game.quit() == 0, "the program ends cleanly")
        prof = game.profile()["Statistics"]
        check(int(prof["Won"]) == 1 and int(prof["Lost"]) == 1,
              "the win stays counted; the new deal left unfinished is lost (%r)" % prof)
    finally:
        bells.close()
        desk.close()


if __name__ == "__main__":
    main(*sys.argv[1:7])
