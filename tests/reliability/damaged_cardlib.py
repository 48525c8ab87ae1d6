# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real game with a damaged card picture library next to a copy of its
executable: it starts, runs, and ends cleanly on SIGTERM whatever the file
holds, a FIFO, a device or a folder in its place included, and never reads a
library from the current folder.
Usage: damaged_cardlib.py ORVANE_BINARY GOOD_LIBRARY"""

import os
import shutil
import struct
import sys
import zlib

import harness

MAGIC = b"ORVCARDS"


def read_library(data):
    """[(id, scale, width, height, pixels)] of a well-formed library of
    either version."""
    version, count = struct.unpack_from("<II", data, 8)
    pictures = []
    for i in range(count):
        if version == 1:
            pid, w, h, off = struct.unpack_from("<IIII", data, 16 + 16 * i)
            pictures.append((pid, 1, w, h, data[off:off + w * h * 4]))
        else:
            pid, scale, w, h, off, size = struct.unpack_from("<IIIIII", data, 16 + 24 * i)
            pictures.append((pid, scale, w, h, zlib.decompress(data[off:off + size])))
    return pictures


def library(pictures):
    """Version 1, the 1x pictures only."""
    pictures = [p for p in pictures if p[1] == 1]
    head = MAGIC + struct.pack("<II", 1, len(pictures))
    offset, entries, body = 16 + 16 * len(pictures), b"", b""
    for pid, _, w, h, pixels in pictures:
        entries += struct.pack("<IIII", pid, w, h, offset)
        body += pixels
        offset += len(pixels)
    return head + entries + body


def compressed(pictures, stream=lambda pixels: zlib.compress(pixels, 9), damaged=()):
    """Version 2; stream turns a picture's pixels into the bytes stored, and
    the pictures of the damaged scales have a byte of theirs flipped."""
    head = MAGIC + struct.pack("<II", 2, len(pictures))
    offset, entries, body = 16 + 24 * len(pictures), b"", b""
    for pid, scale, w, h, pixels in pictures:
        data = stream(pixels)
        if scale in damaged:
            data = flip_middle(data)
        entries += struct.pack("<IIIIII", pid, scale, w, h, offset, len(data))
        body += data
        offset += len(data)
    return head + entries + body


def solid(pid, w, h, scale=1):
    return (pid, scale, w, h, struct.pack("<I", 0xFF336699) * (w * h))


def flip_middle(data):
    return data[:len(data) // 2] + bytes([data[len(data) // 2] ^ 0x5A]) + data[len(data) // 2 + 1:]


def cases(good):
    """(name, library bytes or None, whether to run it at 2x too)."""
    pictures = read_library(good)
    ids = sorted({p[0] for p in pictures})
    n = len(pictures)
    scales = (1, 2, 3)
    overlap = MAGIC + struct.pack("<II", 1, 4096) + b"".join(
        struct.pack("<IIII", 1 + i % 65, 500, 500, 16 + 16 * 4096) for i in range(4096))
    plain = [
        ("missing", None),
        ("empty", b""),
        ("truncated in the pixels", good[:len(good) // 2]),
        ("truncated in the entries", good[:16 + 16 * (n // 2)]),
        ("some pictures missing", library([p for p in pictures if p[0] % 3 != 0])),
        ("no backs", library([p for p in pictures if p[0] < 53])),
        ("pictures smaller than 71 x 96", library([solid(i, 30, 40) for i in ids])),
        ("pictures larger than 71 x 96", library([solid(i, 150, 200) for i in ids])),
        ("pictures of 1 x 1", library([solid(i, 1, 1) for i in ids])),
        ("ids outside 1 to 65", library([solid(i, 71, 96) for i in (0, 53, 66, 1000, 0xFFFFFFFF)])),
        ("ids duplicated", library(pictures + [solid(i, 71, 96) for i in ids])),
        ("very large, 60 MB", library(pictures + [solid(900 + i, 1024, 1024) for i in range(14)])),
        ("too large, over 64 MB", library(pictures + [solid(900 + i, 1024, 1024) for i in range(16)])),
        ("pictures sharing their pixels", overlap + bytes(500 * 500 * 4)),
        ("garbage", bytes((i * 7919) & 0xFF for i in range(100000))),
        ("only the magic", MAGIC),
        # Special files are passed over without a wait, whatever opening them would do.
        ("a FIFO", os.mkfifo),
        ("a symlink to a FIFO", lambda path: os.mkfifo(path + ".fifo") or
         os.symlink(path + ".fifo", path)),
        ("a symlink to /dev/zero", lambda path: os.symlink("/dev/zero", path)),
        ("a folder", os.mkdir),
    ]
    # Compressed libraries, run at 1x and at 2x, where the game may ask for
    # pictures of each scale.
    bomb = zlib.compress(bytes(1024 * 1024 * 4), 9)
    packed = [
        ("compressed, as built", good),
        ("compressed, 1x only", compressed([p for p in pictures if p[1] == 1])),
        ("compressed, 2x only", compressed([p for p in pictures if p[1] == 2])),
        ("compressed, streams damaged", compressed(pictures, flip_middle)),
        # Each card then shows its 1x picture, pixel-repeated (the unit test
        # CardLibrary.DamagedArtAtOneScaleFallsBackToThe1xPicture looks at
        # the pixels).
        ("compressed, 2x and 3x streams damaged, 1x whole", compressed(pictures, damaged=(2, 3))),
        ("compressed, streams cut short", compressed(pictures, lambda px: zlib.compress(px)[:-4])),
        ("compressed, streams of other sizes",
         compressed([(i, sc, w, h + 1, px) for i, sc, w, h, px in pictures])),
        ("compressed, not zlib", compressed(pictures, lambda px: px[:64])),
        ("compressed, every picture 1024 x 1024",
         compressed([(i, sc, 1024, 1024, None) for i in ids for sc in scales],
                    lambda px: bomb)),
        ("compressed, scales outside 1 to 3", compressed([solid(i, 71, 96, 4) for i in ids])),
        ("compressed, cut in the streams", good[:len(good) * 3 // 4]),
    ]
    return [(name, data, False) for name, data in plain] + \
           [(name, data, True) for name, data in packed]


def main(binary, good_path):
    with open(good_path, "rb") as f:
        good = f.read()
    root = harness.temp_dir("cards")
    bindir, cwd = os.path.join(root, "bin"), os.path.join(root, "cwd")
    os.makedirs(bindir)
    os.makedirs(cwd)
    game = os.path.join(bindir, "orvane")
    shutil.copy2(binary, game)
    beside = os.path.join(bindir, "orvane-cards.dat")
    # A library in the current folder is never to be read: as a FIFO it
    # would block the game at its first read, which ends the run as a hang.
    os.mkfifo(os.path.join(cwd, "orvane-cards.dat"))
    failed = 0
    runs = [(name, data, factor) for name, data, at2x in cases(good)
            for factor in (("1", "2") if at2x else ("1",))]
    for name, data, factor in runs:
        for path in (beside, beside + ".fifo"):
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            elif os.path.lexists(path):
                os.remove(path)
        if callable(data):
            data(beside)
        elif data is not None:
            with open(beside, "wb") as f:
                f.write(data)
        home = harness.temp_dir("cards-profile")
        os.environ["QT_SCALE_FACTOR"] = factor
        proc = harness.start_game(game, home, cwd=cwd)
        rc, err = harness.end_game(proc)
        ini = os.path.join(home, "orvane", "orvane.ini")
        problems = []
        if rc != 0:
            problems.append("exit code %s" % rc)
        # The parser's limits keep a hostile file from costing much memory
        # (sanitizer builds need a few hundred megabytes of their own).
        if proc.peak_kb > 1500000:
            problems.append("peak memory %d MB" % (proc.peak_kb // 1024))
        if harness.sanitizer_report(err):
            problems.append("sanitizer report:\n" + err)
        # The profile is written last at shut-down: the run went to its end.
        if not os.path.exists(ini) or b"Cardback=54" not in open(ini, "rb").read():
            problems.append("the run did not reach its end")
        print("%-44s %sx %s" % (name, factor, "ok" if not problems else "FAILED"))
        for p in problems:
            print("    " + p)
        failed += bool(problems)
        shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(root, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
