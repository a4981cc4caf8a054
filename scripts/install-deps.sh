#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Installs the Debian 12 packages that building, running and testing TROV need.
# Does nothing when all of them are present. Runs apt-get as root, through sudo otherwise.
#
# Usage: install-deps.sh [--windows]
#   --windows  also what cross-building the Windows program and running it under wine need
set -euo pipefail

packages=(
    # build (build-essential: the Debian packages' own build dependency)
    cmake ninja-build g++ pkg-config dpkg-dev file build-essential
    # the checkout's file lists and the last commit's time (licence check, reproducible zip)
    git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # run: the font whose widths match the windows' layout; Qt's own texts in the user's
    # language (file dialog, context menus)
    fonts-urw-base35 qt6-translations-l10n
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # real X server for end-to-end tests and screenshots
    xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
    # monitors of their own on that server (xrandr --setmonitor)
    x11-xserver-utils
    # end-to-end tests under a window manager, with the clipboard and the primary selection, and
    # with an assistive-technology client on a private D-Bus session
    openbox xclip dbus at-spi2-core python3-pyatspi
    # a desktop without a session bus, where the D-Bus library could start one (dbus-launch)
    dbus-x11
    # start-up benchmark probe (bench/startup)
    libxcb1-dev
    # validation of the desktop integration, and the manual page as man renders it
    desktop-file-utils appstream groff-base
    # end-to-end tests and screenshots under Wayland: a compositor (headless, or on a private
    # Xvfb) and Qt's Wayland platform plugin
    weston qt6-wayland
    # tests and screenshots under a Russian locale and a dark colour scheme
    locales qt6ct
    # structure checks (scripts/check-structure.sh)
    clang-tidy python3
    # save tests: faults injected into system calls, file systems made in image files
    strace btrfs-progs dosfstools exfatprogs exfat-fuse fusefat
    # the core cross-built for arm64 and tested under qemu (scripts/test-arm64.sh)
    g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user
    # the core and its tests cross-built for Windows and run under wine
    # (scripts/test-windows-core.sh builds GoogleTest for MinGW from the googletest sources)
    g++-mingw-w64-x86-64-posix wine wine64 googletest
    # the program cross-built for arm64 and run under qemu (scripts/test-arm64-app.sh): Debian's
    # multiarch Qt for arm64 beside the host's, the X11 platform plugin on both sides; every arm64
    # program runs with the multiarch loader and C++ library (qemu-aarch64 -L /)
    qt6-base-dev:arm64 libgl-dev:arm64 qt6-qpa-plugins:arm64 qt6-qpa-plugins libstdc++6:arm64
    # the Debian packages (scripts/build-debs.sh) and their checks
    debhelper lintian
    # the core and the web page built for WebAssembly, the core's tests under node, the page in
    # real browsers (scripts/test-web.sh), the web zip (scripts/build-web.sh)
    emscripten nodejs chromium chromium-driver python3-selenium zip
    # Firefox ESR, driven over its own WebDriver BiDi (Debian 12 has no geckodriver)
    firefox-esr python3-websocket
    # the install step proven on a bare Debian 12 root (scripts/test-bare-root.sh)
    debootstrap
)

if [[ ${1:-} == --windows ]]; then
    packages+=(
        # cross-building Qt and the program, packing the zip and the installer
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev zip nsis
        # the program and its end-to-end test under wine
        wine wine64 unzip
    )
fi

# Locales that the tests run in; generated once, when missing.
locales=(ru_RU.UTF-8)

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi

# Generates the locales above that are missing (the locales package must be installed).
generate_locales() {
    local wanted missing_locales=()
    for wanted in "${locales[@]}"; do
        # locale -a spells them in lower case without the dash: ru_RU.utf8.
        local spelled=${wanted/UTF-8/utf8}
        locale -a 2>/dev/null | grep -qx "$spelled" || missing_locales+=("$wanted")
    done
    [[ ${#missing_locales[@]} -eq 0 ]] && return 0
    echo "Generating locales: ${missing_locales[*]}"
    for wanted in "${missing_locales[@]}"; do
        local line="$wanted ${wanted#*.}"
        if ! grep -qx "$line" /etc/locale.gen 2>/dev/null; then
            echo "$line" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
        fi
    done
    "${sudo[@]}" locale-gen >/dev/null
}

# installed PACKAGE[:ARCH]: whether PACKAGE is installed for ARCH (default: this machine's),
# or for all architectures. Once a package is there for two architectures, dpkg-query
# names both.
native_arch=$(dpkg --print-architecture)
installed() {
    local arch=$native_arch
    [[ $1 != *:* ]] || arch=${1##*:}
    dpkg-query -W -f='${Status} ${Architecture}\n' "${1%%:*}" 2>/dev/null |
        grep -qE "^install ok installed ($arch|all)\$"
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Packages named with :arm64 come from arm64's package lists. Both architectures of a
    # multiarch package must have the same version, so installing them may upgrade the host's.
    if [[ " ${missing[*]}" == *:arm64* ]] &&
        ! dpkg --print-foreign-architectures | grep -qx arm64; then
        "${sudo[@]}" dpkg --add-architecture arm64
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
generate_locales
