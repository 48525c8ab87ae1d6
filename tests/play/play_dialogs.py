# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The dialogs as a player meets them: each opened from the menu and looked at,
a new card back chosen, and the choice still there after a restart."""

import sys

import eye
import player


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok:", what)


def shows_picture(shot, picture, x, y):
    """True when the screen holds the picture at (x, y), rounded corners aside."""
    for dy in range(3, 93, 6):
        for dx in range(3, 68, 5):
            a, b = shot.at(x + dx, y + dy), picture[dy][dx]
            if sum(abs(p - q) for p, q in zip(a, b)) > 12:
                return False
    return True


def open_dialog(game, keys, title):
    desk = game.desktop
    game.keys(*keys)
    window = desk.find_dialog(title)
    check(window is not None, "%s opens from the menu" % title)
    name = desk.xdo("getwindowname", window).strip()
    check(name == title, "its caption reads %r (%r)" % (title, name))
    return window


def main(binary, library, artifacts):
    desk = player.Desktop(artifacts)
    try:
        game = player.Game(desk, binary, library)
        game.start()
        board = game.board("deal")
        check(board.piles[0][0] == 54, "the first run shows back 54")

        window = open_dialog(game, ["alt+g", "s"], "Game Statistics")
        desk.settled_screenshot("statistics")
        desk.key("Escape")
        check(desk.gone("Game Statistics"), "Escape closes the statistics")

        window = open_dialog(game, ["alt+h", "a"], "About Orvane")
        desk.settled_screenshot("about")
        desk.key("Return")
        check(desk.gone("About Orvane"), "Enter closes the About box")

        window = open_dialog(game, ["alt+o", "d"], "Select A Deck")
        x, y, w, h = desk.geometry(window)
        shot = eye.Image.load(desk.settled_screenshot("deck"))
        check(w >= 571 and h >= 121, "the deck dialog holds the preview (%dx%d)" % (w, h))
        check(shows_picture(shot, game.pictures[54], x + 500, y + 25), "the preview shows back 54")
        # Button 62 sits at 100, 70 in dialog units; 7 x 14 base units make that
        # 175, 123 pixels.
        bx, by = x + 175, y + 123
        check(shows_picture(shot, game.pictures[62], bx, by), "button 62 shows back 62")
        desk.xdo("mousemove", bx + 30, by + 40)
        desk.xdo("click", 1)
        shot = player.poll(lambda: eye.Image.load(desk.settled_screenshot("deck-clicked")),
                           lambda s: shows_picture(s, game.pictures[62], x + 500, y + 25))
        check(shows_picture(shot, game.pictures[62], x + 500, y + 25), "the preview shows back 62")
        desk.key("Return")
        check(desk.gone("Select A Deck"), "OK closes the deck dialog")
        board = game.board("new-back")
        check(board.piles[0][0] == 62, "the face-down cards show the new back at once")

        check(game.quit() == 0, "the program ends cleanly")
        check(game.profile()["Options"]["Cardback"] == "62", "the back is kept in the profile")

        again = player.Game(desk, binary, library, home=game.home)
        again.start()
        board = again.board("restart")
        check(board.piles[0][0] == 62, "the chosen back survives a restart")
        check(again.quit() == 0, "the second run ends cleanly")
    finally:
        desk.close()


if __name__ == "__main__":
    main(*sys.argv[1:4])
