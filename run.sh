#!/usr/bin/env bash
# One entry point for players and developers: installs what the build needs on
# Debian 12, builds, and then starts the game, runs every test, or benchmarks.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake pkg-config file
    qt6-base-dev qt6-base-dev-tools zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
    fonts-dejavu-core fonts-dejavu-extra
    xvfb xdotool x11-utils imagemagick openbox python3 weston qt6-wayland
    tesseract-ocr tesseract-ocr-eng
    desktop-file-utils appstream strace
    clang libclang-rt-14-dev clang-format
)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "${BUILD_DIR:-build}" -j"$(nproc)"
}

case "${1:-}" in
game)
    install_packages
    build
    exec "${BUILD_DIR:-build}/bin/orvane"
    ;;
test)
    install_packages
    build
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
    ;;
bench)
    install_packages
    build
    "${BUILD_DIR:-build}/bin/orvane_bench"
    bash bench/startup.sh "${BUILD_DIR:-build}"
    ;;
*)
    echo "usage: $0 game | test | bench" >&2
    exit 2
    ;;
esac
