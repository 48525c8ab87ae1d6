# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A whole session as a player: start, read the deal, play legal moves found on
the screen, F2 with the question answered, quit with Alt+F4, start again and
find the statistics and the card back carried over. An optional fourth
argument plays it all on a screen of that scale (2, or 1.5), where the
board's pixels are blocks of device pixels."""

import os
import sys

import eye
import player


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def main(binary, library, artifacts, scale="1"):
    desk = player.Desktop(artifacts, scale=float(scale) if "." in scale else int(scale))
    try:
        # Arguments, Qt's own among them, change nothing.
        game = player.Game(desk, binary, library, args=["-style", "windows", "-platform", "minimal",
                                                       "--bogus", "file.txt"])
        game.start()
        board = game.board("deal")
        print(board.text())
        for holds, what in board.deal_checks():
            check(holds, what)
        if desk.scale > 1:
            shot = eye.Image.load(desk.screenshot("deal-detail"))
            # The last card of every pile is the art drawn for the scale,
            # every pixel of it where its corner's device pixel lies.
            check(board.mismatches(shot, game.pictures) == 0,
                  "the last cards are the art of the scale, pixel for pixel")
        if desk.scale > 1 and desk.scale == int(desk.scale):
            s = desk.scale
            check(not any(eye.blocky(shot, board.ox + (5 + 76 * i) * s,
                                     board.oy + (5 + 20 * 6) * s, s) for i in range(3, 7)),
                  "the open cards are drawn at the screen's own resolution")

        moves_made, game_over = 0, False
        for _ in range(60):
            moves = board.legal_moves()
            if not moves:
                game_over = True
                break
            move = moves[0]
            src, k, dst = move
            before = board
            run = game.play_move(board, move)
            board = game.board_when("move%02d" % moves_made,
                                    lambda b: b.piles[dst][-len(run):] == run)
            moves_made += 1
            check(board.piles[dst][-len(run):] == run,
                  "move %d: %s landed on pile %d" % (moves_made, eye.card_name(run[0]), dst))
            if src != "R":
                check(len(board.piles[src]) == k, "move %d: the run left pile %d" % (moves_made, src))
                if k > 0 and before.piles[src][k - 1] > 52:
                    check(board.piles[src][-1] <= 52, "move %d: the exposed card turned" % moves_made)
            total = sum(len(p) for p in board.piles) + len(board.reserve)
            check(total == 52, "move %d: all 52 cards are on the board" % moves_made)
        print("moves made:", moves_made, "game over:", game_over)
        # A game that ended was counted, and written, at the drop that ended it.
        won = lost = 0
        if game_over:
            counted = game.profile()["Statistics"]
            won, lost = int(counted["Won"]), int(counted["Lost"])
            check(won + lost == 1, "the finished game is counted once, at once (%r)" % counted)
            print("the first game was", "won" if won else "lost")

        # A refused drop: a card onto a pile that does not take it goes back.
        before = board
        wrong = None
        for j, p in enumerate(board.piles):
            for t, q in enumerate(board.piles):
                if j != t and p and q and p[-1] <= 52 and q[-1] <= 52 and \
                        not (eye.suit_of(q[-1]) == eye.suit_of(p[-1]) and
                             eye.rank_of(q[-1]) == eye.rank_of(p[-1]) + 1):
                    wrong = (j, len(p) - 1, t)
                    break
            if wrong:
                break
        if wrong and not game_over:
            game.play_move(board, wrong)
            board = game.board("refused")
            check(board.piles == before.piles, "a refused drop puts the card back")

        # F2: the question while the game is unfinished, then a fresh deal.
        game.keys("F2")
        asked = desk.find_dialog("Abandon Game", timeout=3)
        check(bool(asked) != game_over, "F2 asks only while the game is unfinished")
        if asked:
            desk.screenshot("abandon-question")
            desk.key("Return")
            check(desk.gone("Abandon Game"), "the question closes on Yes")
        board = game.board("new-deal")
        check(all(len(p) == 7 for p in board.piles), "F2 dealt a new game")
        if asked:
            lost += 1

        # Alt+F4: the same question; Yes quits and the profile holds the counts.
        game.keys("alt+F4")
        check(desk.find_dialog("Abandon Game", timeout=3) is not None, "Alt+F4 asks too")
        desk.key("Return")
        check(game.wait_exit() == 0, "the program ends cleanly")
        lost += 1
        prof = game.profile()
        print("profile:", prof)
        check(int(prof["Statistics"]["Lost"]) == lost, "Lost counts the abandoned games")
        check(int(prof["Statistics"]["Won"]) == won, "Won counts the game won, if any")
        check(int(prof["Options"]["Cardback"]) == 54, "the card back is written at exit")

        # Started again over the same profile, a rounding policy in the
        # environment as a desktop may set it: the counts carry over and Qt
        # says nothing of the policy.
        log = os.path.join(artifacts, "orvane.log")
        seen = os.path.getsize(log)
        again = player.Game(desk, binary, library, home=game.home,
                            env={"QT_SCALE_FACTOR_ROUNDING_POLICY": "PassThrough"})
        again.start()
        board = again.board("restart")
        check(board.piles[0][0] == 54, "the face-down cards show back 54")
        check(again.quit() == 0, "the second run ends cleanly")
        check(int(again.profile()["Statistics"]["Lost"]) == lost + 1, "statistics carried over")
        with open(log, errors="replace") as f:
            f.seek(seen)
            check("RoundingPolicy" not in f.read(), "no warning of the rounding policy")
    finally:
        desk.close()


if __name__ == "__main__":
    main(*sys.argv[1:5])
