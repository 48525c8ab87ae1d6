"""Writes a small seed corpus for the card library fuzz target: well-formed
libraries of a few shapes and some damaged ones, into the given folder."""

import os
import struct
import sys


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
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
