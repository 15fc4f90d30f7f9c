#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Zorvak needs.
# As root it runs apt-get for what is missing; otherwise it prints the one command to run.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6gui6 libgl-dev libxcb1-dev qt6-serialport-dev
    libdevil-dev libjpeg-dev libminizip-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils python3 python3-pil
    libcli11-dev nlohmann-json3-dev nettle-dev help2man
    appstream desktop-file-utils dpkg-dev man-db lintian
    libfuse3-dev fuse3 rsync
    libsystemd-dev dbus-daemon python3-dbus python3-gi
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n qt6-wayland weston
    at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
