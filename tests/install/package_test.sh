#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages from a clean copy of the
# source, holds them to lintian, and starts the packaged game from the
# package's own files.
set -euo pipefail
src=$1
version=$2
release_date=$3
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
    dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
deb="$work/orvane_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work"; echo "no orvane_${version}_amd64.deb: the changelog's version is not the project's"; exit 1; }
[ -f "$work/orvane-dbgsym_${version}_amd64.deb" ] || { echo "no debug symbols package"; exit 1; }
echo "ok: built $(cd "$work" && ls ./*.deb | tr '\n' ' ')"

# Any tag fails, down to the pedantic and informational ones. A lintian
# older than the package's Standards-Version (Debian 12's knows policy up to
# 4.6.2) can only ask to be upgraded itself; that one tag is not counted there.
standards=$(sed -n 's/^Standards-Version: *//p' "$work/orvane/debian/control")
suppress=()
if ! grep -q "\"version\" : \"$standards" /usr/share/lintian/data/debian-policy/releases.json; then
    suppress=(--suppress-tags newer-standards-version)
    echo "note: this lintian predates Standards-Version $standards; newer-standards-version not counted"
fi
lintian --pedantic --display-info --color never "${suppress[@]}" \
    "$work"/orvane_"${version}"_amd64.changes 2>/dev/null | tee "$work/lintian.txt"
if grep -E '^[EWIPX]: ' "$work/lintian.txt"; then
    echo "lintian reports tags"
    exit 1
fi
echo "ok: lintian reports no tag on the source and binary packages"

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for bin in "$root"/usr/games/*; do
    file "$bin" | grep -q ', stripped' || { echo "$(basename "$bin") is not stripped"; exit 1; }
done
grep -qxF 'Exec=/usr/games/orvane' "$root/usr/share/applications/io.orvane.orvane.desktop" ||
    { echo "the launcher does not start /usr/games/orvane"; exit 1; }
for page in orvane orvane-solve; do
    zcat "$root/usr/share/man/man6/$page.6.gz" | grep -q "^\.TH .* \"$release_date\" \"Orvane $version\"" ||
        { echo "the manual page $page(6) does not carry version $version of $release_date"; exit 1; }
done
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$work/orvane/debian/changelog" -S Date)" +%F)
[ "$changelog_date" = "$release_date" ] ||
    { echo "debian/changelog dates the release $changelog_date, the project $release_date"; exit 1; }
grep -q "release version=\"$version\" date=\"$release_date\"" "$root/usr/share/metainfo/io.orvane.orvane.metainfo.xml" ||
    { echo "the metadata has no release $version of $release_date"; exit 1; }
echo "ok: $(cd "$root/usr/games" && echo *) stripped; launcher, manual pages, metadata and changelog match"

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
