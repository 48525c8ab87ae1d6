# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the board off a screenshot of the game, as a player's eye would.

Cards are told apart by matching what the screen shows against the pictures of
the card library, so no switch in the program is needed to see its state. At a
device scale s, board pixel x starts at device pixel x * s rounded (halves
up), as the game lays its blocks: s x s blocks at a whole scale, blocks of one
or two pixels at 1.5. A compositor that resamples the window (a fractional
output scale it does not hand the game) shows board pixels at another ratio;
then each sample is read at the middle of its board pixel and the nearest
picture wins, as the pixels can no longer match exactly."""

import struct
import subprocess
import zlib

GREEN = (0, 128, 0)
CARD_W, CARD_H = 71, 96
STRIP = 18  # the part of a card that a cascade always shows
SUITS = "HSDC"  # image blocks 1-13, 14-26, 27-39, 40-52
RANKS = {1: "A", 11: "J", 12: "Q", 13: "K"}


def card_name(image):
    if image is None:
        return "--"
    if image > 52:
        return "##"
    rank = (image - 1) % 13 + 1
    return RANKS.get(rank, str(rank)) + SUITS[(image - 1) // 13]


def rank_of(image):
    return (image - 1) % 13 + 1


def suit_of(image):
    return (image - 1) // 13


class Image:
    """An RGB picture with pixel access."""

    def __init__(self, width, height, rgb):
        self.w, self.h, self.rgb = width, height, rgb

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    @staticmethod
    def load(path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        # P6\n<w> <h>\n255\n<data>
        parts = ppm.split(b"\n", 3)
        w, h = (int(v) for v in parts[1].split())
        return Image(w, h, parts[3])

    def save_crop(self, path, x, y, w, h):
        data = bytearray()
        for yy in range(y, y + h):
            i = (yy * self.w + x) * 3
            data += self.rgb[i:i + 3 * w]
        header = b"P6\n%d %d\n255\n" % (w, h)
        subprocess.run(["convert", "ppm:-", path], input=header + bytes(data), check=True)


def load_library(path, scale=1):
    """Card pictures by image number at a scale, as (r, g, b) rows of device
    pixels: the art drawn for that scale, or at a whole scale the 1x picture
    with each pixel repeated where the library has none."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"ORVCARDS", "not a card library"
    version, count = struct.unpack_from("<II", data, 8)
    want = round(scale * 4)  # scales in quarters, as version 3 has them
    found = {}
    for i in range(count):
        if version == 1:
            pid, w, h, off = struct.unpack_from("<IIII", data, 16 + 16 * i)
            q, raw = 4, data[off:off + w * h * 4]
        else:
            pid, q, w, h, off, size = struct.unpack_from("<IIIIII", data, 16 + 24 * i)
            q = q * 4 if version == 2 else q
            if q not in (4, want) or (pid, q) in found:
                continue
            raw = zlib.decompress(data[off:off + size])
        if (pid, q) not in found:
            found[(pid, q)] = (w, h, raw)
    pictures = {}
    for pid in sorted({pid for pid, _ in found}):
        q = want if (pid, want) in found else 4
        w, h, raw = found[(pid, q)]
        px = struct.unpack_from("<%dI" % (w * h), raw)
        rows = [[((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in px[y * w:(y + 1) * w]]
                for y in range(min(h, CARD_H * q // 4))]
        pictures[pid] = rows if q == want else repeated({pid: rows}, scale)[pid]
    return pictures


def repeated(pictures, scale):
    """1x pictures made bigger with each pixel a scale x scale block."""
    return {pid: [[p for p in row for _ in range(scale)] for row in rows for _ in range(scale)]
            for pid, rows in pictures.items()}


def board_origin(shot):
    """Top-left corner of the board: the first green pixel of the first row that holds a
    long run of green (the view's background)."""
    for y in range(shot.h):
        run = 0
        for x in range(0, shot.w):
            if shot.at(x, y) == GREEN:
                run += 1
                if run >= 60:
                    return x - run + 1, y
            else:
                run = 0
    raise RuntimeError("no board on the screen")


# Sample points inside the strip, away from the rounded corners.
SAMPLES = [(x, y) for y in range(2, STRIP, 2) for x in range(3, CARD_W - 3, 3)]
# Every pixel of it, for a resampled screen: a suit tells from another by a
# few pixels there.
DENSE_SAMPLES = [(x, y) for y in range(1, STRIP) for x in range(2, CARD_W - 2)]


def dev(v, scale):
    """The first device pixel of board pixel v at a scale (a quarter step)."""
    q = round(scale * 4)
    return (v * q + 2) // 4


def match_strip(shot, pictures, x, y, scale=1, samples=SAMPLES):
    """The image number whose top strip is shown at (x, y), or None. At a
    scale, (x, y) and the pictures are in device pixels: a card's picture
    lies at its corner's device pixel as it is, and each sample is taken at
    the first pixel of its board pixel's block in the picture. samples, the
    strip's points compared, default to all of it."""
    if x + dev(CARD_W, scale) > shot.w or y + dev(STRIP, scale) > shot.h:
        return None
    best, best_err = None, None
    for pid, pic in pictures.items():
        err = 0
        for dx, dy in samples:
            px, py = dev(dx, scale), dev(dy, scale)
            a, b = shot.at(x + px, y + py), pic[py][px]
            err += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
            if best_err is not None and err >= best_err:
                break
        if best_err is None or err < best_err:
            best, best_err = pid, err
    # A picture shown as it is matches exactly; allow a little for the screen.
    return best if best_err <= len(samples) * 6 else None


def _footprint_mean(pic, u0, u1, v0, v1):
    """The mean of the picture pixels whose middles lie in [u0, u1) x [v0, v1)."""
    xs = range(max(int(u0 + 0.5), 0), min(max(int(u1 + 0.5), int(u0 + 0.5) + 1), len(pic[0])))
    ys = range(max(int(v0 + 0.5), 0), min(max(int(v1 + 0.5), int(v0 + 0.5) + 1), len(pic)))
    n = len(xs) * len(ys)
    return [sum(pic[y][x][c] for y in ys for x in xs) / n for c in range(3)]


def strip_errors(shot, pictures, x, y, shown, scale, samples=DENSE_SAMPLES):
    """(error, image number) of every picture against the strip shown at
    screen point (x, y), best first, for pictures drawn at scale shown at
    shown screen pixels to a board pixel: each screen pixel sampled is held
    to the mean of the picture pixels it covers."""
    # What each picture should show depends only on where in a screen pixel
    # the strip begins, so it is worked out once for each such place.
    fx, fy = x - int(x), y - int(y)
    key = (id(pictures), fx, fy, shown, scale, len(samples))
    if key not in _EXPECTED:
        k = scale / shown
        offsets = [(int(fx + (dx + 0.5) * shown), int(fy + (dy + 0.5) * shown)) for dx, dy in samples]
        _EXPECTED[key] = (offsets, {
            pid: [_footprint_mean(pic, (ox - fx) * k, (ox + 1 - fx) * k, (oy - fy) * k,
                                  (oy + 1 - fy) * k) for ox, oy in offsets]
            for pid, pic in pictures.items()})
    offsets, expected = _EXPECTED[key]
    shown_px = [shot.at(int(x) + ox, int(y) + oy) for ox, oy in offsets]
    errs = []
    for pid, refs in expected.items():
        err = 0
        for a, b in zip(shown_px, refs):
            err += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
        errs.append((err, pid))
    errs.sort()
    return errs


_EXPECTED = {}


def match_strip_resampled(shot, pictures, x, y, shown, scale):
    """As match_strip, for a screen that resamples pictures drawn at scale to
    shown screen pixels a board pixel: the nearest picture, when it is near
    and nearer than any other."""
    if x + CARD_W * shown > shot.w or y + STRIP * shown > shot.h:
        return None
    errs = strip_errors(shot, pictures, x, y, shown, scale)
    (best_err, best), second_err = errs[0], errs[1][0] if len(errs) > 1 else None
    near = best_err <= len(DENSE_SAMPLES) * 40
    return best if near and (second_err is None or best_err < second_err) else None


def resampled_origin(shot, pictures, shown, scale):
    """The board's top-left corner on a resampling screen, where it may fall
    between screen pixels: the first green run, moved back by the fraction
    of a pixel that reads the top cards of the piles best."""
    ox, oy = board_origin(shot)
    offsets = [i / 4 for i in range(-4, 5)]

    def err(dx, dy):
        return sum(strip_errors(shot, pictures, ox + dx + (5 + 76 * i) * shown, oy + dy + 5 * shown,
                                shown, scale, SAMPLES)[0][0] for i in range(0, 7, 3))
    return min(((ox + dx, oy + dy) for dx in offsets for dy in offsets),
               key=lambda o: err(o[0] - ox, o[1] - oy))


def blocky(shot, x, y, scale):
    """True when the card area at device point (x, y) is made only of uniform
    scale x scale blocks: a 1x picture blown up rather than art drawn for the
    screen's own pixels."""
    for by in range(0, CARD_H):
        for bx in range(0, CARD_W):
            px, py = x + bx * scale, y + by * scale
            first = shot.at(px, py)
            for j in range(scale):
                for i in range(scale):
                    if shot.at(px + i, py + j) != first:
                        return False
    return True


class Board:
    """What the screen shows: seven piles and the reserve, each a list of image
    numbers from first to last (backs as their own numbers)."""

    def __init__(self, shot, pictures, origin=None, scale=1, shown=None):
        """pictures at scale; shown screen pixels to a board pixel (scale by
        default: the pictures shown as they are)."""
        self.ox, self.oy = origin or board_origin(shot)
        self.scale = scale if shown is None else shown
        self.art = scale
        self.piles = []
        for i in range(7):
            self.piles.append(self._cascade(shot, pictures, 5 + 76 * i, 5))
        self.reserve = self._cascade(shot, pictures, 542, 50)

    def _cascade(self, shot, pictures, x, y):
        cards, s = [], self.scale
        while True:
            if s == self.art:
                pid = match_strip(shot, pictures, self.ox + dev(x, s),
                                  self.oy + dev(y + 20 * len(cards), s), s)
            else:
                sx, sy = self.ox + x * s, self.oy + (y + 20 * len(cards)) * s
                pid = match_strip_resampled(shot, pictures, sx, sy, s, self.art)
            if pid is None:
                return cards
            cards.append(pid)

    def mismatches(self, shot, pictures):
        """How many device pixels of the last card of each pile and of the
        reserve differ from its picture, the rounded corners left out (they
        show what lies beneath). For pictures shown as they are."""
        s, n = self.scale, 0
        places = [(5 + 76 * i, 5, p) for i, p in enumerate(self.piles)] + [(542, 50, self.reserve)]
        for x, y, cards in places:
            if not cards:
                continue
            pic = pictures[cards[-1]]
            # The picture lies at its corner's device pixel as it is.
            top = self.oy + dev(y + 20 * (len(cards) - 1), s)
            left = self.ox + dev(x, s)
            for j in range(len(pic)):
                for i in range(len(pic[0])):
                    bx, by = i // s, j // s
                    if (bx < 2 or bx >= CARD_W - 2) and (by < 2 or by >= CARD_H - 2):
                        continue
                    if shot.at(left + i, top + j) != pic[j][i]:
                        n += 1
        return n

    def screen_point(self, pile, k, reserve=False):
        """A point on the visible strip of card k of a pile, in screen pixels."""
        x = 542 if reserve else 5 + 76 * pile
        y = 50 if reserve else 5
        if self.scale == self.art:
            return self.ox + dev(x + 35, self.scale), self.oy + dev(y + 20 * k + 9, self.scale)
        return (int(self.ox + (x + 35) * self.scale), int(self.oy + (y + 20 * k + 9) * self.scale))

    def pile_point(self, pile):
        """A point over a pile's last card (or its empty place)."""
        n = len(self.piles[pile])
        if self.scale == self.art:
            return (self.ox + dev(5 + 76 * pile + 35, self.scale),
                    self.oy + dev(5 + 20 * max(n - 1, 0) + 50, self.scale))
        return (int(self.ox + (5 + 76 * pile + 35) * self.scale),
                int(self.oy + (5 + 20 * max(n - 1, 0) + 50) * self.scale))

    def deal_checks(self):
        """(holds, what) for each thing a fresh deal shows."""
        piles, seen = self.piles, [c for p in self.piles for c in p if c <= 52]
        return [
            (len(piles) == 7 and all(len(p) == 7 for p in piles), "seven piles of seven cards"),
            (all(len(piles[i]) >= 4 and piles[i][:4] == [piles[i][0]] * 4 and piles[i][0] > 52
                 for i in range(3)), "the three left piles start with four backs"),
            (all(c <= 52 for i in range(3) for c in piles[i][4:]) and
             all(c <= 52 for p in piles[3:] for c in p), "every other card face up"),
            (len(self.reserve) == 3, "a reserve of three cards"),
            (len(seen) == len(set(seen)), "no card shows twice"),
        ]

    def text(self):
        rows = ["%d: %s" % (i, " ".join(card_name(c) for c in p)) for i, p in enumerate(self.piles)]
        rows.append("R: " + " ".join(card_name(c) for c in self.reserve))
        return "\n".join(rows)

    def legal_moves(self):
        """(from pile or 'R', card index, to pile) for every move the rules allow,
        those that uncover a face-down card first."""
        moves = []
        for j, src in enumerate(self.piles):
            for k, head in enumerate(src):
                if head > 52:
                    continue
                for t, dst in enumerate(self.piles):
                    if t == j:
                        continue
                    if not dst:
                        ok = rank_of(head) == 13 and k > 0
                    else:
                        last = dst[-1]
                        ok = last <= 52 and suit_of(last) == suit_of(head) and \
                            rank_of(last) == rank_of(head) + 1
                    if ok:
                        uncovers = k > 0 and src[k - 1] > 52
                        moves.append((0 if uncovers else 1, j, k, t))
        if self.reserve and self.reserve[0] <= 52:
            for k in range(len(self.reserve)):
                for t, dst in enumerate(self.piles):
                    if dst and dst[-1] <= 52 and rank_of(dst[-1]) == 1:
                        moves.append((2, "R", k, t))
        moves.sort(key=lambda m: m[0])
        return [m[1:] for m in moves]


if __name__ == "__main__":
    import sys
    board = Board(Image.load(sys.argv[1]), load_library(sys.argv[2]))
    print(board.text())
    print("moves:", board.legal_moves())
