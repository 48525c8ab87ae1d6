#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for players and developers: installs what the build needs on
# Debian 12 or 13, builds, and then starts the game, runs every test, or benchmarks.
# The game alone needs far less than the tests, so `game` installs and builds
# only that.
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the game needs. The bell sound on Wayland plays
# through libcanberra; its PulseAudio backend, which brings some eighty
# packages of its own, comes with the tests (a desktop with a sound server
# has it already; without it the sound goes through ALSA).
# qt6-wayland is Qt's Wayland platform itself; on Debian 12 the CMake package
# of qt6-wayland-dev also wants its plugins present.
GAME_PACKAGES=(
    build-essential cmake qt6-base-dev qt6-wayland qt6-wayland-dev zlib1g-dev libwayland-dev libwayland-bin
    fonts-dejavu-core fonts-dejavu-extra
    libcanberra0 sound-theme-freedesktop
)
# What the tests and benchmarks need on top.
TEST_PACKAGES=(
    pkg-config file
    libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev libx11-dev libxtst-dev libxdamage-dev libxfixes-dev
    xvfb xdotool x11-utils imagemagick openbox python3 weston qt6-wayland
    pulseaudio pulseaudio-utils libcanberra-pulse faketime
    tesseract-ocr tesseract-ocr-eng
    desktop-file-utils appstream strace
    clang libclang-rt-dev clang-format git
    debhelper dpkg-dev lintian
)
# The player tests under KWin and mutter run on Debian 13 only: there they are
# some 150 packages; Debian 12's KWin brings a second Qt and its frameworks.
if grep -qx 'VERSION_ID="13"' /etc/os-release 2>/dev/null; then
    TEST_PACKAGES+=(kwin-wayland kwin-style-breeze mutter dbus-daemon)
fi
# What CI needs on top, on the machine that runs it: the Debian 13 lane
# makes its root with debootstrap.
CI_PACKAGES=(debootstrap)

install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # Another apt (the other CI lane, an update) may hold the lock for a while.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "${BUILD_DIR:-build}" -j"$(nproc)"
}

case "${1:-}" in
game)
    install_packages "${GAME_PACKAGES[@]}"
    build -DORVANE_TESTS=OFF
    exec "${BUILD_DIR:-build}/bin/orvane"
    ;;
test)
    install_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build -DORVANE_TESTS=ON
    # The quick tests side by side, then the long ones (player, install,
    # package, fuzz) on their own, so each reports its start and its time.
    status=0
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" -LE long || status=1
    cp "${BUILD_DIR:-build}/Testing/Temporary/LastTest.log" "${BUILD_DIR:-build}/Testing/Temporary/LastTest-quick.log"
    echo "== long tests =="
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 -L long || status=1
    exit $status
    ;;
bench)
    install_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build -DORVANE_TESTS=ON
    bash bench/all.sh "${BUILD_DIR:-build}/bin"
    ;;
ci-packages)
    install_packages "${CI_PACKAGES[@]}"
    ;;
*)
    echo "usage: $0 game | test | bench | ci-packages" >&2
    exit 2
    ;;
esac
