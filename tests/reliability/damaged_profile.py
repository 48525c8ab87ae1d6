# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real game started on damaged profiles: it keeps running, reads what it
can, ends cleanly on SIGTERM, and writes back only what it may, keeping the
rest of the file. Usage: damaged_profile.py ORVANE_BINARY"""

import os
import pwd
import random
import shutil
import stat
import sys

import harness

GOOD = b"[Statistics]\nWon=3\nLost=4\nAverage=2500\n\n[Options]\nCardback=56\n"
OTHERS = (b"; kept by hand\n[Window]\nx=5\n\n[Statistics]\nWon=1\nStreak=zz\n\n"
          b"[Options]\nCardback=58\nSound=off\n")
GARBAGE = bytes(b for b in random.Random(7).randbytes(4096) if b != ord("["))
BOM = b"\xef\xbb\xbf"
PRECIOUS = b"precious\n"


def write(path, data, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)


def link(target, at):
    os.makedirs(os.path.dirname(at), exist_ok=True)
    os.symlink(target, at)


def fifo(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.mkfifo(path)


def planted(home, ini):
    """Symlinks where the game once put its temporary and lock files."""
    write(ini, GOOD)
    link(os.path.join(home, "precious"), ini + ".tmp")
    link(os.path.join(home, "made-by-lock"), ini + ".lock")


def chain(home, ini):
    write(os.path.join(home, "kept", "real.ini"), GOOD)
    link(os.path.join(home, "second-link"), ini)
    link(os.path.join("kept", "real.ini"), os.path.join(home, "second-link"))


def no_home(home, ini):
    """No HOME, no XDG_CONFIG_HOME, and a user the password database does not know."""
    uid = 54321
    while True:
        try:
            pwd.getpwuid(uid)
            uid += 1
        except KeyError:
            return dict(config=None, user=uid, cwd=os.path.join(home, "cwd"))


# Each row: what the player did to the profile, the setup (given the config
# folder and the profile's path; it may return another config folder), and
# what must hold afterwards:
#   values    keys the game must have written (section.key -> value)
#   same      the profile is left exactly as it was
#   keep      pieces of the old file that must still be there
#   warn      lines saying the profile cannot be written (exactly)
#   at        where the profile's record lies, when not at the profile's path
#   absent    files no run may create
#   locked    another process holds the writers' lock for the whole run
#   journal   games kept beside the profile, to be folded in by a later write
#   next      values after one more run, with nothing held (section.key -> value)
#   seconds   the longest the game may take to end after SIGTERM (default 10:
#             no hang; a large profile's rows also include the rest of the
#             start-up, which reads it, and sanitizer builds are slow)
# Every row also checks that a file outside the profile's folder is untouched,
# that the folder gains no file but the profile and the games kept beside it,
# and how long the game took
# to end after SIGTERM.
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
    ("a byte-order mark in front", lambda home, ini: write(ini, BOM + GOOD),
     dict(values={"Statistics.Won": "3", "Statistics.Lost": "5", "Options.Cardback": "56"},
          once=[b"[Statistics]", b"[Options]"], prefix=b"[Statistics]\n")),
    ("symlinks at the old temporary and lock names", planted,
     dict(values={"Statistics.Lost": "5"}, absent=["made-by-lock"])),
    ("a chain of two symlinks", chain,
     dict(values={"Statistics.Won": "3", "Statistics.Lost": "5"}, link=True,
          at="kept/real.ini")),
    ("a FIFO in place of the file", lambda home, ini: fifo(ini),
     dict(same=True, warn=1, seconds=1.0)),
    ("a symlink to a FIFO", lambda home, ini: fifo(os.path.join(home, "fifo")) or
     link(os.path.join(home, "fifo"), ini), dict(same=True, warn=1, link=True, seconds=1.0)),
    ("a symlink to /dev/null", lambda home, ini: link("/dev/null", ini),
     dict(same=True, warn=1, link=True, absent=["/dev/null.lock"], seconds=1.0)),
    # The wait for the lock, about a second, and never more. The abandoned
    # game waits beside the profile; the card back is what the line is about.
    # The next run folds the game in and counts its own.
    ("the lock held by another process", lambda home, ini: write(ini, GOOD),
     dict(same=True, warn=1, locked=True, seconds=2.0, journal=1,
          next={"Statistics.Won": "3", "Statistics.Lost": "6", "Options.Cardback": "56"})),
    ("no home folder at all", no_home, dict(warn=1, root=True)),
]


def snapshot(path):
    # Never opened when it is a FIFO or a device: that could block.
    mode = os.stat(path).st_mode if os.path.exists(path) else 0
    if mode and not stat.S_ISREG(mode) and not stat.S_ISDIR(mode):
        return ("special", stat.S_IFMT(mode), os.path.islink(path))
    if os.path.isdir(path) and not os.path.islink(path):
        return ("dir", sorted(os.listdir(path)))
    if os.path.lexists(path) and not os.path.exists(path):
        return ("dangling", os.readlink(path))
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return ("file", f.read(), stat.S_IMODE(os.stat(path).st_mode))


def listing(folder):
    return set(os.listdir(folder)) if os.path.isdir(folder) else set()


def check(binary, name, setup, want):
    if want.get("root") and os.geteuid() != 0:
        return None
    home = harness.temp_dir("profile")
    victim = os.path.join(home, "precious")
    write(victim, PRECIOUS)
    ini = os.path.join(home, "orvane", "orvane.ini")
    config = setup(home, ini) or home
    run = dict(config=config)
    if isinstance(config, dict):
        run = config
        os.makedirs(run["cwd"])
        os.chmod(home, 0o755)
        os.chmod(run["cwd"], 0o777)
    else:
        ini = os.path.join(config, "orvane", "orvane.ini")
    folder = os.path.dirname(ini)
    before, before_names = snapshot(ini), listing(folder)
    holder = harness.hold_lock(folder) if want.get("locked") else None
    rc, err, seconds = harness.run_game(binary, run["config"], cwd=run.get("cwd"),
                                        user=run.get("user"))
    if holder:
        holder.kill()
        holder.wait()
    problems = []
    if rc != 0:
        problems.append("exit code %s" % rc)
    if seconds > want.get("seconds", 10.0):
        problems.append("took %.2f s to end after SIGTERM" % seconds)
    if harness.sanitizer_report(err):
        problems.append("sanitizer report:\n" + err)
    if len(harness.warnings(err)) != want.get("warn", 0):
        problems.append("%d warning lines, not %d:\n%s"
                        % (len(harness.warnings(err)), want.get("warn", 0), err))
    if open(victim, "rb").read() != PRECIOUS:
        problems.append("the file outside the profile's folder was changed")
    extra = listing(folder) - before_names - {"orvane.ini"}
    kept = [n for n in harness.journal(folder) if n in extra] if extra else []
    if len(kept) != want.get("journal", 0) or len(extra) != len(kept):
        problems.append("files left beside the profile: %r" % sorted(extra))
    if "cwd" in run and os.listdir(run["cwd"]):
        problems.append("files in the working folder: %r" % os.listdir(run["cwd"]))
    for path in want.get("absent", []):
        if os.path.lexists(os.path.join(home, path)):
            problems.append("%s was created" % path)
    if want.get("same") and snapshot(ini) != before:
        problems.append("the profile was changed")
    if want.get("link") and not os.path.islink(ini):
        problems.append("the link was replaced by a file")
    if "values" in want or "keep" in want or "prefix" in want:
        data = open(os.path.join(home, want.get("at", ini)), "rb").read()
        values = harness.parse_profile(data, strict=False)
        for name_key, value in want.get("values", {}).items():
            section, key = name_key.split(".")
            got = values.get(section, {}).get(key)
            if got != value:
                problems.append("%s is %r, not %r" % (name_key, got, value))
        for piece in want.get("keep", []):
            if piece not in data:
                problems.append("lost %r" % piece[:40])
        for piece in want.get("once", []):
            if data.count(piece) != 1:
                problems.append("%r appears %d times" % (piece, data.count(piece)))
        if "prefix" in want and not data.startswith(want["prefix"]):
            problems.append("the old content was not kept in front")
    if "next" in want:
        rc, err, _ = harness.run_game(binary, run["config"])
        values = harness.parse_profile(open(ini, "rb").read())
        for name_key, value in want["next"].items():
            section, key = name_key.split(".")
            if values.get(section, {}).get(key) != value:
                problems.append("after the next run %s is %r, not %r"
                                % (name_key, values.get(section, {}).get(key), value))
        if rc != 0 or listing(folder) - before_names - {"orvane.ini"}:
            problems.append("the next run: exit code %s, beside the profile %r"
                            % (rc, sorted(listing(folder) - before_names)))
    shutil.rmtree(home, ignore_errors=True)
    return problems, seconds


def main(binary):
    failed = 0
    for name, setup, want in CASES:
        result = check(binary, name, setup, want)
        if result is None:
            print("%-46s skipped (needs root)" % name)
            continue
        problems, seconds = result
        print("%-46s %s  (ended %.2f s after SIGTERM)"
              % (name, "ok" if not problems else "FAILED", seconds))
        for p in problems:
            print("    " + p)
        failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
