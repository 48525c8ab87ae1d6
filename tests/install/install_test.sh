#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix, checks it carries everything a
# desktop expects, and plays a session on the installed game.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvane bin/orvane-solve share/man/man6/orvane-solve.6 share/orvane/orvane-cards.dat share/orvane/help/index.html \
    share/applications/io.orvane.orvane.desktop share/metainfo/io.orvane.orvane.metainfo.xml \
    share/icons/hicolor/16x16/apps/orvane.png share/icons/hicolor/24x24/apps/orvane.png \
    share/icons/hicolor/32x32/apps/orvane.png share/icons/hicolor/symbolic/apps/orvane-symbolic.svg \
    share/icons/hicolor/48x48/apps/orvane.png share/icons/hicolor/64x64/apps/orvane.png \
    share/icons/hicolor/128x128/apps/orvane.png share/icons/hicolor/256x256/apps/orvane.png \
    share/icons/hicolor/scalable/apps/orvane.svg share/man/man6/orvane.6; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
echo "ok: cmake --install puts every file in place"
grep -qxF "Exec=$prefix/bin/orvane" "$prefix/share/applications/io.orvane.orvane.desktop" ||
    { echo "the launcher does not start the installed binary"; exit 1; }
echo "ok: the launcher starts $prefix/bin/orvane"
# The component and its launcher under one id, as a software centre reads them.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$prefix" ||
        { echo "the installed metadata and launcher do not agree"; exit 1; }
    echo "ok: the installed metadata and launcher agree"
fi

# The installed game finds its pictures from its own prefix, wherever that is,
# and never from the current directory: run it from a folder holding a broken
# library under the same name, so reading that one would show.
mkdir -p "$work/cwd"
printf 'not a card library' > "$work/cwd/orvane-cards.dat"
mv "$prefix" "$work/moved"
prefix="$work/moved"
(cd "$work/cwd" && python3 "$src/tests/play/play_session.py" "$prefix/bin/orvane" \
    "$prefix/share/orvane/orvane-cards.dat" "$build/play-artifacts/installed")
echo "ok: the installed game plays a whole session from a moved prefix"
