#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Proves the project's install step on a bare system: makes a minbase Debian 12 root with
# debootstrap (nothing else installed, no locale set), copies the sources into it and there
# runs scripts/install-deps.sh with what every stage needs (install_options), then checks that
# every build dependency of debian/ is met (native and for the arm64 cross build), that every
# preset's tools are found (each preset configures; the Windows program's, which needs Qt for
# Windows, by its cross compilers and the tools that pack and run it), and that the preset
# default configures and builds. The other stages of scripts/test.sh run the tests.
#
# The bare root is made once into the cache (scripts/lib/cache.sh: $TROV_CACHE/debian12-minbase)
# and copied into build-bare-root/ for each run (and removed again once the stage passed). The root shares this machine's package cache
# (/var/cache/apt/archives), so a package is downloaded once for both: the machine's packages
# are linked (or copied) into the root's own cache first, and the ones the root downloaded back
# afterwards, so that apt in the root never holds the machine's cache locked. Everything
# mounted into the root is unmounted again on every way out.
#
# Needs root rights (debootstrap, chroot, mount); exits 77 (skipped) without them, where root
# may not mount, or where no debootstrap is to be had. Exits non-zero when anything fails.
#
# Usage: test-bare-root.sh            (test-bare-root.sh --inside runs the checks in the root)
set -euo pipefail
# The physical path: mount points and the roots of processes are named by it.
root=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/cache.sh
source "$root/scripts/lib/cache.sh"
# shellcheck source=SCRIPTDIR/lib/wasm.sh
source "$root/scripts/lib/wasm.sh"

suite=bookworm
mirror=http://deb.debian.org/debian
apt_archives=/var/cache/apt/archives
work=$root/build-bare-root
chroot_dir=$work/root
# Where the sources go inside the root.
inner=/src/trov
# What the install step is asked for in the root: all that any stage of scripts/test.sh needs.
install_options=(--windows)

skip() {
    echo "SKIP: $*"
    exit 77
}

# step WHAT COMMAND...: runs COMMAND and says how long it took.
step() {
    local what=$1 started=$SECONDS
    shift
    echo "== $what"
    "$@"
    echo "== $what: $((SECONDS - started)) s"
}

# ---- in the root -------------------------------------------------------------------------

# The tools of the preset windows-app beyond its cross compilers (which the preset
# windows-core's configure proves): the host Qt's code generators, and what packs and runs
# the program (scripts/build-windows.sh, scripts/test-windows.sh).
windows_app_tools=(
    /usr/lib/qt6/libexec/moc /usr/lib/qt6/libexec/rcc /usr/lib/qt6/libexec/uic
    x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump x86_64-w64-mingw32-strip
    makensis zip unzip wine dpkg-source
)

check_build_deps() {
    (cd "$root" && dpkg-checkbuilddeps && dpkg-checkbuilddeps -a arm64 -P cross,nocheck)
    echo "every build dependency of debian/ is met (amd64, and arm64 cross)"
}

# Configures every preset, the cross ones with GoogleTest for their target (as their stages
# build it); windows-app by its tools (it needs Qt for Windows, which its stage builds).
check_preset_tools() {
    local preset tool missing=()
    googletest_for aarch64-linux-gnu "$root/cmake/toolchains/aarch64-linux-gnu.cmake"
    googletest_for x86_64-w64-mingw32 "$root/cmake/toolchains/x86_64-w64-mingw32.cmake"
    wasm_googletest
    for preset in $(cd "$root" && cmake --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p'); do
        [[ $preset != windows-app ]] || continue
        echo "-- preset $preset"
        (cd "$root" && cmake --preset "$preset" >"/var/tmp/preset-$preset.log" 2>&1) || {
            cat "/var/tmp/preset-$preset.log"
            echo "FAIL: preset $preset does not configure in the bare root" >&2
            return 1
        }
    done
    for tool in "${windows_app_tools[@]}"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if ((${#missing[@]} > 0)); then
        echo "FAIL: preset windows-app: not found: ${missing[*]}" >&2
        return 1
    fi
    echo "every preset's tools are found"
}

inside() {
    export TROV_CACHE=/var/cache/trov
    step "install-deps.sh ${install_options[*]} in the bare root" \
        bash "$root/scripts/install-deps.sh" "${install_options[@]}"
    step "build dependencies of debian/" check_build_deps
    step "every preset's tools" check_preset_tools
    step "preset default: configure and build" build_preset default
}

if [[ ${1:-} == --inside ]]; then
    inside
    exit 0
fi

# ---- on this machine ---------------------------------------------------------------------

[[ $(id -u) -eq 0 ]] || skip "a Debian root needs root rights (debootstrap, chroot, mount)"
if ! command -v debootstrap >/dev/null; then
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq debootstrap ||
        skip "no debootstrap to be had (apt-get install debootstrap failed)"
fi

# make_bare_root FOLDER WORK: the builder of the cached root, FOLDER/root.
make_bare_root() {
    local cache_dir=()
    [[ ! -d $apt_archives ]] || cache_dir=(--cache-dir="$apt_archives")
    debootstrap --variant=minbase "${cache_dir[@]}" "$suite" "$2/root" "$mirror"
    mkdir -p "$1"
    mv "$2/root" "$1/root"
}

# mounted_below FOLDER: prints the mount points at or below FOLDER, the deepest first.
mounted_below() {
    awk -v top="$1" '$5 == top || index($5, top "/") == 1 { print $5 }' /proc/self/mountinfo |
        sort -r
}

# share_packages FROM TO: links the package files of the cache FROM that TO lacks into TO,
# copies them where the two are on different file systems.
share_packages() {
    [[ -d $1 && -d $2 ]] || return 0
    find "$1" -maxdepth 1 -name '*.deb' -exec cp -nl -t "$2" {} + 2>/dev/null ||
        find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -t "$2" {} +
}

# kill_inside SIGNAL: sends SIGNAL to every process that runs inside the root; says whether
# there was one.
kill_inside() {
    local proc pids=()
    for proc in /proc/[0-9]*; do
        [[ $(readlink "$proc/root" 2>/dev/null) != "$chroot_dir" ]] || pids+=("${proc#/proc/}")
    done
    ((${#pids[@]} > 0)) || return 1
    kill "-$1" "${pids[@]}" 2>/dev/null || true
}

# The way out: nothing left running in the root, the packages it downloaded in the machine's
# cache, nothing mounted.
leave_root() {
    if kill_inside TERM; then
        sleep 2
        kill_inside KILL || true
    fi
    share_packages "$chroot_dir$apt_archives" "$apt_archives"
    unmount_all
}

unmount_all() {
    local point
    for point in $(mounted_below "$chroot_dir"); do
        umount "$point" 2>/dev/null || umount -l "$point"
    done
}

# mount_into POINT MOUNT-ARGUMENTS...: mounts at POINT inside the root (unmount_all undoes it).
mount_into() {
    local target=$chroot_dir$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
}

# Removes the root of the last run, once nothing is mounted in it any more.
remove_root() {
    unmount_all
    if [[ -n $(mounted_below "$chroot_dir") ]]; then
        echo "FAIL: still mounted below $chroot_dir: $(mounted_below "$chroot_dir")" >&2
        exit 1
    fi
    rm -rf --one-file-system "$chroot_dir"
}

# A fresh copy of the cached bare root, with a standard Debian 12 machine's package sources, no
# services started by package scripts, and this machine's name resolution.
prepare_root() {
    cache_root
    local cached=$TROV_CACHE/debian12-minbase
    local key="debootstrap $(dpkg-query -W -f='${Version}' debootstrap) $suite minbase $mirror"
    build_once "$cached" "$key" "Bare Debian 12 root" make_bare_root
    remove_root
    mkdir -p "$work"
    cp -a "$cached/root" "$chroot_dir"
    printf 'deb %s %s main\n' "$mirror" "$suite" "$mirror" "$suite-updates" \
        "${mirror%/debian}/debian-security" "$suite-security" >"$chroot_dir/etc/apt/sources.list"
    printf '#!/bin/sh\nexit 101\n' >"$chroot_dir/usr/sbin/policy-rc.d"
    chmod +x "$chroot_dir/usr/sbin/policy-rc.d"
    cp -L /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
    # The project's files as the checkout holds them, build trees left out.
    mkdir -p "$chroot_dir$inner"
    tar -C "$root" --exclude-vcs --exclude='./build*' --exclude=./out --exclude=.cache -cf - . |
        tar -C "$chroot_dir$inner" -xf -
}

trap leave_root EXIT
trap 'exit 130' INT TERM HUP PIPE
step "a bare Debian 12 root in $chroot_dir" prepare_root
mount_into /proc -t proc proc ||
    skip "root may not mount here (a container without the right to mount?): no /proc in the root"
mount_into /sys -t sysfs sys
# This machine's devices, /dev/pts and /dev/shm included; unmounting them in the root must not
# reach this machine's own.
mount_into /dev --rbind /dev
mount --make-rslave "$chroot_dir/dev"
share_packages "$apt_archives" "$chroot_dir$apt_archives"
# Nothing of this machine's environment but the build's parallelism: no locale, no paths.
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
    CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL" \
    chroot "$chroot_dir" bash "$inner/scripts/test-bare-root.sh" --inside &
# Waiting in the background lets an interruption end the run at once (leave_root).
wait $!
echo "The bare Debian 12 root has everything the project needs"
# Several GiB by now: removed once it passed, kept for a look when it failed.
leave_root
remove_root
