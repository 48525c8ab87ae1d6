"""The real game started on damaged profiles: it keeps running, reads what it
can, ends cleanly on SIGTERM, and writes back only what it may, keeping the
rest of the file. Usage: damaged_profile.py ORVANE_BINARY"""

import os
import random
import shutil
import stat
import sys

import harness

GOOD = b"[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=56\n"
OTHERS = (b"; kept by hand\n[Window]\nx=5\n\n[Statistics]\nWon=1\nStreak=zz\n\n"
          b"[Options]\nCardback=58\nSound=off\n")
GARBAGE = bytes(b for b in random.Random(7).randbytes(4096) if b != ord("["))


def write(path, data, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)


# Each row: what the player did to the profile, the setup (given the config
# folder and the profile's path; it may return another config folder), and
# what must hold afterwards:
#   values    keys the game must have written (section.key -> value)
#   same      the profile is left exactly as it was
#   keep      pieces of the old file that must still be there
#   warn      lines saying the profile cannot be written (exactly)
CASES = [
    ("folder missing", lambda home, ini: os.path.join(home, "not", "yet"),
     dict(values={"Statistics.Won": "0", "Statistics.Lost": "1", "Options.Cardback": "54"})),
    ("file missing", lambda home, ini: os.makedirs(os.path.dirname(ini)),
     dict(values={"Statistics.Won": "0", "Statistics.Lost": "1", "Options.Cardback": "54"})),
    ("file empty", lambda home, ini: write(ini, b""),
     dict(values={"Statistics.Lost": "1", "Options.Cardback": "54"})),
    ("read-only file", lambda home, ini: write(ini, GOOD, 0o444),
     dict(same=True, warn=1)),
    ("a folder in place of the file", lambda home, ini: os.makedirs(ini),
     dict(same=True, warn=1)),
    ("config folder is a file", lambda home, ini: write(os.path.join(home, "plain"), b"x") or
     os.path.join(home, "plain"), dict(warn=1)),
    ("dangling link", lambda home, ini: os.makedirs(os.path.dirname(ini)) or
     os.symlink(os.path.join(home, "kept", "real.ini"), ini),
     dict(values={"Statistics.Lost": "1", "Options.Cardback": "54"}, link=True)),
    ("binary garbage", lambda home, ini: write(ini, GARBAGE),
     dict(values={"Statistics.Lost": "1", "Options.Cardback": "54"}, prefix=GARBAGE)),
    ("huge (20 MB)", lambda home, ini: write(ini, GOOD + b"; padding\n" * 2000000),
     dict(same=True, warn=1)),
    ("large (5 MB)", lambda home, ini: write(ini, GOOD + b"; padding\n" * 500000),
     dict(values={"Statistics.Won": "3", "Statistics.Lost": "5", "Options.Cardback": "56"},
          keep=[b"; padding\n" * 500000])),
    ("keys duplicated", lambda home, ini: write(
        ini, b"[Statistics]\nWon=2\nLost=1\nWon=9\nLost=7\n[Statistics]\nLost=8\n"),
     dict(values={"Statistics.Won": "2", "Statistics.Lost": "2"},
          keep=[b"Won=9\n", b"Lost=7\n", b"Lost=8\n"])),
    ("values abc, -5, 3.5, 99999999999", lambda home, ini: write(
        ini, b"[Statistics]\nWon=abc\nLost=-5\nAverage=3.5\n[Options]\nCardback=99999999999\n"),
     dict(values={"Statistics.Won": "0", "Statistics.Lost": "1", "Options.Cardback": "54"})),
    ("values with blanks around", lambda home, ini: write(
        ini, b"[Statistics]\nWon = 12 \nLost=\t3\t\n[Options]\nCardback= 60 \n"),
     dict(values={"Statistics.Won": "12", "Statistics.Lost": "4", "Options.Cardback": "60"})),
    ("counts beyond 16 bits", lambda home, ini: write(
        ini, b"[Statistics]\nWon=70000\nLost=65535\n"),
     dict(values={"Statistics.Won": "4464", "Statistics.Lost": "0"})),
    ("back number of a face", lambda home, ini: write(ini, b"[Options]\nCardback=20\n"),
     dict(values={"Options.Cardback": "7"})),
    ("back number past the backs", lambda home, ini: write(ini, b"[Options]\nCardback=100\n"),
     dict(values={"Options.Cardback": "100"})),
    ("CRLF line ends", lambda home, ini: write(ini, b"[Statistics]\r\nWon=4\r\nLost=2\r\n"),
     dict(values={"Statistics.Won": "4", "Statistics.Lost": "3"})),
    ("other sections and keys", lambda home, ini: write(ini, OTHERS),
     dict(values={"Statistics.Won": "1", "Statistics.Lost": "1", "Options.Cardback": "58",
                  "Window.x": "5", "Statistics.Streak": "zz", "Options.Sound": "off"},
          keep=[b"; kept by hand\n[Window]\nx=5\n", b"Streak=zz\n", b"Sound=off\n"])),
]


def snapshot(path):
    if os.path.isdir(path) and not os.path.islink(path):
        return ("dir", sorted(os.listdir(path)))
    if os.path.lexists(path) and not os.path.exists(path):
        return ("dangling", os.readlink(path))
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return ("file", f.read(), stat.S_IMODE(os.stat(path).st_mode))


def check(binary, name, setup, want):
    home = harness.temp_dir("profile")
    ini = os.path.join(home, "orvane", "orvane.ini")
    config = setup(home, ini) or home
    ini = os.path.join(config, "orvane", "orvane.ini")
    before = snapshot(ini)
    rc, err = harness.run_game(binary, config)
    problems = []
    if rc != 0:
        problems.append("exit code %s" % rc)
    if harness.sanitizer_report(err):
        problems.append("sanitizer report:\n" + err)
    if len(harness.warnings(err)) != want.get("warn", 0):
        problems.append("%d warning lines, not %d:\n%s"
                        % (len(harness.warnings(err)), want.get("warn", 0), err))
    if want.get("same") and snapshot(ini) != before:
        problems.append("the profile was changed")
    if want.get("link") and not os.path.islink(ini):
        problems.append("the link was replaced by a file")
    if "values" in want or "keep" in want or "prefix" in want:
        data = open(ini, "rb").read()
        values = harness.parse_profile(data, strict=False)
        for name_key, value in want.get("values", {}).items():
            section, key = name_key.split(".")
            got = values.get(section, {}).get(key)
            if got != value:
                problems.append("%s is %r, not %r" % (name_key, got, value))
        for piece in want.get("keep", []):
            if piece not in data:
                problems.append("lost %r" % piece[:40])
        if "prefix" in want and not data.startswith(want["prefix"]):
            problems.append("the old content was not kept in front")
    shutil.rmtree(home, ignore_errors=True)
    return problems


def main(binary):
    failed = 0
    for name, setup, want in CASES:
        problems = check(binary, name, setup, want)
        print("%-36s %s" % (name, "ok" if not problems else "FAILED"))
        for p in problems:
            print("    " + p)
        failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv[1])
