#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a clean copy of the source, holds it to
# lintian, and starts the packaged game from the package's own files.
set -euo pipefail
src=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A clean tree: what git knows of, with changes not yet committed, and no build.
mkdir "$work/orvane"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && xargs -0 tar -cf - --no-recursion) | tar -C "$work/orvane" -xf -
else
    tar -C "$src" -cf - --exclude='./build*' --exclude='./obj-*' --exclude=./.git . |
        tar -C "$work/orvane" -xf -
fi

(cd "$work/orvane" && env -u XDG_RUNTIME_DIR DEB_BUILD_OPTIONS="parallel=$(nproc)" \
    dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
deb="$work/orvane_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work"; echo "no orvane_${version}_amd64.deb: the changelog's version is not the project's"; exit 1; }
[ -f "$work/orvane-dbgsym_${version}_amd64.deb" ] || { echo "no debug symbols package"; exit 1; }
echo "ok: built $(cd "$work" && ls ./*.deb | tr '\n' ' ')"

# Any error or warning fails; the other tags are shown.
lintian --pedantic --display-info --color never "$work"/orvane_"${version}"_amd64.changes 2>/dev/null |
    tee "$work/lintian.txt"
if grep -E '^[EW]: ' "$work/lintian.txt"; then
    echo "lintian reports errors or warnings"
    exit 1
fi
echo "ok: lintian reports no error and no warning"

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for bin in "$root"/usr/games/*; do
    file "$bin" | grep -q ', stripped' || { echo "$(basename "$bin") is not stripped"; exit 1; }
done
grep -qxF 'Exec=/usr/games/orvane' "$root/usr/share/applications/io.orvane.orvane.desktop" ||
    { echo "the launcher does not start /usr/games/orvane"; exit 1; }
zcat "$root/usr/share/man/man6/orvane.6.gz" | grep -q "Orvane $version" ||
    { echo "the manual page does not carry version $version"; exit 1; }
grep -q "release version=\"$version\"" "$root/usr/share/metainfo/io.orvane.orvane.metainfo.xml" ||
    { echo "the metadata has no release $version"; exit 1; }
echo "ok: $(cd "$root/usr/games" && echo *) stripped; launcher, manual page and metadata match"

# The packaged game starts on a real X server with no runtime folder set,
# says nothing, and keeps its profile.
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
exec {fd}>&-
display=":$(head -n1 "$work/display")"
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" \
    XDG_CONFIG_HOME="$work/home" TMPDIR="$work" "$root/usr/games/orvane" 2>"$work/stderr" &
pid=$!
sleep 2
kill -TERM "$pid"
wait "$pid"
if [ -s "$work/stderr" ]; then
    cat "$work/stderr"
    echo "the packaged game printed on stderr"
    exit 1
fi
grep -q 'Cardback=54' "$work/home/orvane/orvane.ini"
echo "ok: the packaged game starts silently and keeps its profile"
