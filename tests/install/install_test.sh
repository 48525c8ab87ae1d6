#!/usr/bin/env bash
# Installs the build into a fresh prefix and into a Debian package, checks both
# carry everything a desktop expects, and plays a session on the installed game.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvane bin/orvane-solve share/man/man6/orvane-solve.6 share/orvane/orvane-cards.dat share/orvane/help/index.html \
    share/applications/orvane.desktop share/metainfo/io.orvane.Orvane.metainfo.xml \
    share/icons/hicolor/16x16/apps/orvane.png share/icons/hicolor/32x32/apps/orvane.png \
    share/icons/hicolor/48x48/apps/orvane.png share/icons/hicolor/64x64/apps/orvane.png \
    share/icons/hicolor/128x128/apps/orvane.png share/icons/hicolor/256x256/apps/orvane.png \
    share/icons/hicolor/scalable/apps/orvane.svg; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
echo "ok: cmake --install puts every file in place"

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

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB >/dev/null)
    deb=$(ls "$work"/orvane_*.deb)
    echo "ok: built $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Depends
    contents=$(dpkg-deb -c "$deb")
    grep -q './usr/bin/orvane$' <<<"$contents" || { echo "the package has no binary"; exit 1; }
    grep -q 'usr/share/orvane/orvane-cards.dat' <<<"$contents" || { echo "no card library"; exit 1; }
    dpkg-deb -x "$deb" "$work/deb"
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/home" "$work/deb/usr/bin/orvane" &
    pid=$!
    sleep 1.5
    kill -TERM "$pid"
    wait "$pid"
    grep -q 'Cardback=54' "$work/home/orvane/orvane.ini"
    echo "ok: the packaged game starts and keeps its profile"
fi
