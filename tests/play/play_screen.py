# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a player meets on screen: the scroll bar after resizes, the prompts in
the status pane while moving between menus by keyboard or passing over them,
the board's keys after the menu bar had them, the status line once a
menu or dialog is gone, a held card that a dialog or menu takes the release
from, and a close request while the abandon question is open, with and
without a window manager."""

import sys
import time

import eye
import player

GREEN = eye.GREEN
STATUS_BAR = 22  # the status bar's height at the bottom of the window


def check(cond, what, desk=None):
    if not cond:
        if desk:
            desk.screenshot("failed")
        raise AssertionError(what)
    print("ok:", what)


def opens(game, keys, title, what):
    game.keys(*keys)
    check(game.desktop.find_dialog(title) is not None, "%s opens" % what, game.desktop)


class Screen:
    """The game window's parts on a screenshot."""

    def __init__(self, desk, game, label):
        self.desk, self.game = desk, game
        self.x, self.y, self.w, self.h = desk.geometry(game.window)
        self.shot = eye.Image.load(desk.settled_screenshot(label))

    def pane(self):
        """The status pane's pixels, the size grip left out."""
        bottom = self.y + self.h
        return tuple(self.shot.rgb[(yy * self.shot.w + self.x + 2) * 3:
                                   (yy * self.shot.w + self.x + self.w - 24) * 3]
                     for yy in range(bottom - STATUS_BAR + 2, bottom - 2))

    def pane_empty(self):
        rows = self.pane()
        return all(r == rows[0] for r in rows) and len(set(rows[0][i:i + 3] for i in
                                                           range(0, len(rows[0]), 3))) == 1

    def view_top(self):
        """The first row of the board view: the first green one below the menu bar."""
        for yy in range(self.y, self.y + self.h):
            if self.shot.at(self.x + 2, yy) == GREEN:
                return yy
        raise AssertionError("no board in the window")

    def bar_column(self):
        """The pixels of the column where a scroll bar shows, down the view."""
        top, bottom = self.view_top(), self.y + self.h - STATUS_BAR
        return [self.shot.at(self.x + self.w - 7, yy) for yy in range(top, bottom)]

    def bar_shown(self):
        column = self.bar_column()
        return GREEN not in column and len(set(column)) >= 3

    def view(self):
        """The board's pixels, left of where the bar shows."""
        top, bottom = self.view_top(), self.y + self.h - STATUS_BAR
        return tuple(self.shot.rgb[(yy * self.shot.w + self.x) * 3:
                                   (yy * self.shot.w + self.x + self.w - 20) * 3]
                     for yy in range(top, bottom))


def screen_when(desk, game, label, done):
    """The window once done(screen) holds, or as it is at the deadline."""
    return player.poll(lambda: Screen(desk, game, label), done)


def resize(desk, game, w, h):
    desk.xdo("windowsize", "--sync", game.window, w, h)
    time.sleep(0.4)


def maximise(desk, game, on):
    desk.client_message(game.window, "_NET_WM_STATE",
                        [1 if on else 0, "_NET_WM_STATE_MAXIMIZED_VERT",
                         "_NET_WM_STATE_MAXIMIZED_HORZ", 1], to_root=True)
    time.sleep(0.6)


def scroll_bar(desk, game):
    # One programmatic resize, the board taller than the view.
    resize(desk, game, 640, 210)
    s = Screen(desk, game, "bar-one-resize")
    check(s.bar_shown(), "one resize to 640 x 210 shows the scroll bar")
    # A click below the thumb pages down, which here reaches the bottom.
    desk.xdo("mousemove", s.x + s.w - 7, s.y + s.h - STATUS_BAR - 20)
    desk.xdo("click", 1)
    paged = screen_when(desk, game, "bar-paged", lambda p: p.view() != s.view()).view()
    desk.key("Home")
    top = Screen(desk, game, "bar-home").view()
    desk.key("End")
    end = Screen(desk, game, "bar-end").view()
    check(paged != top and paged == end, "a click in the bar scrolls the board")
    desk.key("Home")
    steps = [("many small resizes", [(640, h) for h in range(400, 200, -20)], True),
             ("shrink then grow", [(640, 150), (640, 600)], False),
             ("and shrink again", [(640, 210)], True)]
    for what, sizes, shown in steps:
        for w, h in sizes:
            resize(desk, game, w, h)
        s = Screen(desk, game, "bar-" + what.replace(" ", "-"))
        check(s.bar_shown() == shown, "%s: the bar is %s" % (what, "shown" if shown else "hidden"))
    maximise(desk, game, True)
    check(not screen_when(desk, game, "bar-maximised", lambda m: not m.bar_shown()).bar_shown(),
          "maximised: no bar")
    maximise(desk, game, False)
    s = screen_when(desk, game, "bar-restored", lambda r: r.h < 300 and r.bar_shown())
    check(s.h < 300 and s.bar_shown(), "restored: the bar is back (%d px high)" % s.h)
    # Narrower than the bar: the game goes on.
    resize(desk, game, 10, 150)
    desk.key("End", "Home")
    check(game.proc.poll() is None, "a window 10 px wide keeps running")
    resize(desk, game, 700, 720)


def prompts_and_status(desk, game):
    start = Screen(desk, game, "status")
    status = start.pane()
    # The pointer passing over the menu titles opens nothing and changes nothing.
    for dx in (25, 80, 135, 300):
        desk.xdo("mousemove", start.x + dx, start.y + 9)
        time.sleep(0.2)
    check(Screen(desk, game, "over-menu-bar").pane() == status,
          "the pointer over the menu bar leaves the status line")
    desk.xdo("mousemove", start.x + 300, start.y + 400)
    desk.key("alt+h")
    index = Screen(desk, game, "help-index").pane()
    check(index != status, "Alt+H: the pane shows Index's prompt")
    desk.key("Escape")
    check(Screen(desk, game, "help-closed").pane() == status,
          "Escape from Help: the status line is back")
    desk.key("alt+g")
    s = Screen(desk, game, "game-new")
    check(not s.pane_empty() and s.pane() not in (index, status), "Alt+G: New's prompt")
    desk.key("Escape")
    check(Screen(desk, game, "game-closed").pane() == status,
          "Escape from Game: the status line is back")
    desk.key("alt+g", "Right")
    check(Screen(desk, game, "right-deck").pane_empty(), "Right to Deck: the pane is empty")
    desk.key("Right")
    check(Screen(desk, game, "right-index").pane() == index, "Right to Index: its prompt")
    desk.key("Left")
    check(Screen(desk, game, "left-deck").pane_empty(), "Left back to Deck: the pane is empty")
    desk.key("Escape")
    check(Screen(desk, game, "options-closed").pane() == status,
          "Escape from Options: the status line is back")
    desk.key("Escape")  # the menu bar lets go of the keyboard
    desk.key("alt")
    check(Screen(desk, game, "alt").pane_empty(), "Alt alone: the pane is empty")
    desk.key("Escape")
    idle = Screen(desk, game, "alt-escape")
    check(idle.pane() not in (status, index) and not idle.pane_empty(),
          "Escape from the menu bar: the idle prompt")
    dialogs = [("Statistics", ["alt+g", "s"], "Game Statistics", "Escape"),
               ("About", ["alt+h", "a"], "About Orvane", "Return"),
               ("Deck", ["alt+o", "d"], "Select A Deck", "Escape"),
               ("the question on Exit, answered No", ["alt+g", "x"], "Abandon Game", "Escape")]
    for what, keys, title, close in dialogs:
        opens(game, keys, title, what)
        desk.key(close)
        check(desk.gone(title), "%s closes" % what)
        check(Screen(desk, game, "closed-" + title.replace(" ", "-")).pane() == status,
              "after %s the status line is back" % what)


def keyboard_back_from_the_menu_bar(desk, game):
    # Alt, then Alt+G, then Escape twice: the board has the keys again.
    resize(desk, game, 640, 210)
    game.keys("Home")
    top = Screen(desk, game, "keys-top").view()
    desk.key("alt", "alt+g", "Escape", "Escape", "End")
    check(Screen(desk, game, "keys-end").view() != top,
          "after Alt, Alt+G and Escape twice, End scrolls the board")
    desk.key("Home")
    resize(desk, game, 700, 720)


def held_card(desk, game):
    before = game.board("held-before")
    takers = [("F2, then No", ["F2"], "Abandon Game", "Escape"),
              ("Statistics", ["alt+g", "s"], "Game Statistics", "Escape"),
              ("About", ["alt+h", "a"], "About Orvane", "Return"),
              ("Deck, then Cancel", ["alt+o", "d"], "Select A Deck", "Escape"),
              ("a menu opened and closed", ["alt+g"], None, "Escape")]
    for what, keys, title, close in takers:
        x, y = before.screen_point(3, len(before.piles[3]) - 1)
        desk.xdo("mousemove", x, y)
        desk.xdo("mousedown", 1)
        for i in range(1, 5):
            desk.xdo("mousemove", x + 40 * i, y + 60 * i)
            time.sleep(0.03)
        held = game.board_when("holding", lambda b: len(b.piles[3]) == len(before.piles[3]) - 1)
        check(len(held.piles[3]) == len(before.piles[3]) - 1, "the card is held")
        if title:
            opens(game, keys, title, what)
        else:
            game.keys(*keys)
        time.sleep(0.2)
        desk.key(close)
        if title:
            check(desk.gone(title), "%s closes" % what)
        desk.xdo("mouseup", 1)
        # The pointer moves on with no button down, then presses on the green.
        desk.xdo("mousemove", before.ox + 300, before.oy + 450)
        desk.xdo("click", 1)
        desk.xdo("mousemove", before.ox + 320, before.oy + 470)
        after = game.board_when("held-" + what.replace(" ", "-").replace(",", ""),
                                lambda b: b.piles == before.piles and b.reserve == before.reserve)
        shown = sum(len(p) for p in after.piles) + len(after.reserve)
        check(after.piles == before.piles and after.reserve == before.reserve and shown == 52,
              "%s: the held card is back in its pile, all 52 shown (%d)" % (what, shown))


def close_during_question(desk, game):
    def refocus():
        # With no window manager nothing gives the focus back after a dialog.
        if not desk.wm:
            desk.xdo("windowfocus", "--sync", game.window)

    opens(game, ["alt+g", "x"], "Abandon Game", "Exit's question")
    desk.request_close(game.window)
    time.sleep(1.0)
    check(desk.find_window("Abandon Game", timeout=1) is not None,
          "a close request leaves the question alone")
    desk.key("Escape")
    check(desk.gone("Abandon Game"), "No closes the question")
    check(game.proc.poll() is None and desk.find_window("Patience", timeout=3) is not None,
          "after No the window is still there")
    refocus()
    opens(game, ["F2"], "Abandon Game", "and it answers: F2's question")
    desk.key("Escape")
    check(desk.gone("Abandon Game"), "No again")
    refocus()
    opens(game, ["alt+g", "x"], "Abandon Game", "Exit's question again")
    desk.key("Return")
    check(game.wait_exit() == 0, "Yes ends the program cleanly")
    check(game.profile()["Statistics"]["Lost"] == "1", "the game is counted once")


def main(binary, library, artifacts):
    desk = player.Desktop(artifacts + "/openbox")
    try:
        game = player.Game(desk, binary, library)
        game.start()
        prompts_and_status(desk, game)
        keyboard_back_from_the_menu_bar(desk, game)
        held_card(desk, game)
        scroll_bar(desk, game)
        close_during_question(desk, game)
    finally:
        desk.close()
    desk = player.Desktop(artifacts + "/bare", wm=False)
    try:
        game = player.Game(desk, binary, library)
        game.start()
        close_during_question(desk, game)
    finally:
        desk.close()


if __name__ == "__main__":
    main(*sys.argv[1:4])
