# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a small seed corpus for the card library fuzz target: well-formed
libraries of a few shapes and some damaged ones, into the given folder."""

import os
import struct
import sys
import zlib


def library(pictures, count=None, version=1):
    """pictures: (id, width, height) triples; pixels follow the entries."""
    head = b"ORVCARDS" + struct.pack("<II", version, len(pictures) if count is None else count)
    offset = 16 + 16 * len(pictures)
    entries, pixels = b"", b""
    for pid, w, h in pictures:
        entries += struct.pack("<IIII", pid, w, h, offset)
        body = bytes((pid + i) & 0xFF for i in range(w * h * 4))
        pixels += body
        offset += len(body)
    return head + entries + pixels


def compressed(pictures, count=None, cut=0):
    """Version 2: (id, scale, width, height) entries, each picture's pixels a
    zlib stream; cut drops that many bytes from the end of each stream."""
    head = b"ORVCARDS" + struct.pack("<II", 2, len(pictures) if count is None else count)
    offset = 16 + 24 * len(pictures)
    entries, streams = b"", b""
    for pid, scale, w, h in pictures:
        body = zlib.compress(bytes((pid + scale + i // 7) & 0xFF for i in range(w * h * 4)), 9)
        body = body[:len(body) - cut]
        entries += struct.pack("<IIIIII", pid, scale, w, h, offset, len(body))
        streams += body
        offset += len(body)
    return head + entries + streams


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "one-card": library([(1, 71, 96)]),
        "small-and-large": library([(2, 3, 4), (54, 80, 100), (65, 1, 1)]),
        "duplicate-ids": library([(7, 2, 2), (7, 5, 5)]),
        "ids-outside": library([(0, 2, 2), (66, 2, 2), (0xFFFFFFFF, 1, 1)]),
        "count-too-big": library([(1, 2, 2)], count=9),
        "other-version": library([(1, 2, 2)], version=2),
        "header-only": library([]),
        "cut-short": library([(1, 10, 10)])[:-7],
        "empty": b"",
        "v2-every-scale": compressed([(1, 1, 71, 96), (1, 2, 142, 192), (1, 3, 213, 288)]),
        "v2-odd-sizes": compressed([(54, 2, 3, 4), (65, 3, 300, 20), (0, 1, 1, 1)]),
        "v2-1x-only": compressed([(1, 1, 71, 96), (54, 1, 71, 96)]),
        "v2-streams-cut": compressed([(1, 2, 10, 10), (2, 3, 5, 5)], cut=3),
        "v2-count-too-big": compressed([(1, 1, 2, 2)], count=5),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
