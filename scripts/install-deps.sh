#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing TROV need.
# Does nothing when all of them are present. Runs apt-get as root, through sudo otherwise.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config dpkg-dev file
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # run: the font whose widths match the windows' layout
    fonts-urw-base35
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # real X server for end-to-end tests and screenshots
    xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
    # start-up benchmark probe (bench/startup)
    libxcb1-dev
    # validation of the desktop integration
    desktop-file-utils appstream
    # structure checks (scripts/check-structure.sh)
    clang-tidy python3
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
