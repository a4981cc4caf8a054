#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the Debian packages trov and libtrov-core-dev from debian/ with dpkg-buildpackage:
# natively for this machine's architecture (source package too, with the core's and the
# widgets' tests unless DEB_BUILD_OPTIONS holds nocheck) and cross for the others
# (-Pcross,nocheck). Checks each architecture's upload with lintian --pedantic, which must
# report no error and no warning, and leaves the packages in build-deb/:
#   trov_1.0-1_amd64.deb  libtrov-core-dev_1.0-1_amd64.deb
#   trov_1.0-1_arm64.deb  libtrov-core-dev_1.0-1_arm64.deb
# The build runs in a copy of the source tree under build-deb/src, so the checkout stays
# clean; an architecture whose packages were built from the same sources is not built again
# (--force builds it anyway). lintian's report is kept as build-deb/lintian-ARCH.txt.
#
# Usage: build-debs.sh [--force] [ARCH...]   (default: amd64 arm64)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
force=0
if [[ ${1:-} == --force ]]; then
    force=1
    shift
fi
archs=("$@")
((${#archs[@]} > 0)) || archs=(amd64 arm64)
bash "$root/scripts/install-deps.sh"

out=$root/build-deb
stage=$out/src
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
tree=$stage/trov-$upstream
build_arch=$(dpkg --print-architecture)
jobs=$(nproc)
mkdir -p "$out"

# The project's files as the upstream tarball holds them: what git would track (build trees,
# editor files and the like left out), in a tar stream to stdout; further tar options in the
# arguments.
source_tar() {
    tar -C "$root" --sort=name --owner=0 --group=0 --numeric-owner \
        --exclude-vcs --exclude=./.git --exclude='./build*' --exclude=./out --exclude=.cache \
        --exclude='*.user' --exclude=compile_commands.json --exclude='./obj-*' "$@" -cf - .
}

# Lays out build-deb/src anew when the sources (debian/ included) changed: the tree
# trov-VERSION and its trov_VERSION.orig.tar.xz.
prepare_tree() {
    # The contents alone count: a fresh checkout of the same commit is the same sources.
    sources_id=$(source_tar --mtime=@0 | sha256sum | cut -d' ' -f1)
    [[ -f $stage/sources.sha256 && $(cat "$stage/sources.sha256") == "$sources_id" ]] && return 0
    echo "== Source tree for the packages: $tree"
    rm -rf "$stage"
    mkdir -p "$tree"
    source_tar --exclude=./debian | tar -C "$tree" -x
    # The same sources give the same tarball: its times are the changelog's.
    tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner \
        --mtime="@$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)" \
        -cJf "$stage/trov_$upstream.orig.tar.xz" "trov-$upstream"
    cp -a "$root/debian" "$tree/debian"
    echo "$sources_id" >"$stage/sources.sha256"
}

# built ARCH: whether ARCH's packages in build-deb/ come from the current sources and passed
# lintian.
built() {
    local deb
    [[ -f $out/built-$1.sha256 && $(cat "$out/built-$1.sha256") == "$sources_id" ]] || return 1
    for deb in trov libtrov-core-dev; do
        [[ -f $out/${deb}_${version}_$1.deb ]] || return 1
    done
}

build_arch_packages() {
    local arch=$1 options=()
    if [[ $arch == "$build_arch" ]]; then
        options=(-J"$jobs")
    else
        # A cross build runs no tests (its programs do not run here); the arm64 program is
        # tested under qemu by tests/e2e/deb_install.sh instead.
        options=(-a "$arch" "-Pcross,nocheck" -B -J"$jobs")
        export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck"
    fi
    echo "== dpkg-buildpackage ${options[*]}"
    local start=$SECONDS
    (cd "$tree" && dpkg-buildpackage -us -uc "${options[@]}") >"$out/build-$arch.log" 2>&1 || {
        tail -n 60 "$out/build-$arch.log" >&2
        echo "dpkg-buildpackage for $arch failed; the whole log: $out/build-$arch.log" >&2
        return 1
    }
    echo "built in $((SECONDS - start)) s (log: $out/build-$arch.log)"
    for deb in trov libtrov-core-dev; do
        cp "$stage/${deb}_${version}_$arch.deb" "$out/"
    done
}

# lintian ARCH: checks the architecture's upload (.changes: its binary packages, and the source
# package where it was built) as pedantically as lintian goes; an error or a warning (E:, W:)
# fails. Overrides, each with its reason, live in debian/*lintian-overrides; the report shows
# them (O:) as well.
check_with_lintian() {
    local changes=$stage/trov_${version}_$1.changes report=$out/lintian-$1.txt
    echo "== lintian --pedantic $(basename "$changes")"
    local status=0
    lintian --pedantic --display-info --show-overrides --fail-on none "$changes" >"$report" 2>&1 ||
        status=$?
    cat "$report"
    if ((status != 0)) || grep -q '^[EW]: ' "$report"; then
        echo "lintian found errors or warnings in the $1 packages" >&2
        return 1
    fi
}

prepare_tree
for arch in "${archs[@]}"; do
    if ((force == 0)) && built "$arch"; then
        echo "== $arch packages are up to date with the sources"
    else
        rm -f "$out/built-$arch.sha256"
        (build_arch_packages "$arch")
        check_with_lintian "$arch"
        echo "$sources_id" >"$out/built-$arch.sha256"
    fi
    for deb in trov libtrov-core-dev; do
        ls -l "$out/${deb}_${version}_$arch.deb"
    done
done
