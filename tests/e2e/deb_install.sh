#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The Debian packages as a user meets them. For this machine's architecture, installed into
# this very system with apt-get as the README says: trov's files where they belong, the program
# started from PATH (calculate and save) and from its desktop entry (window class, menu bar from
# F10), a program of its own built against libtrov-core-dev; then both removed again, and
# nothing of theirs left, nor any package that installing them brought along. They are removed
# whatever fails. For arm64: the trov package unpacked (dpkg-deb -x) and its program run the
# same two ways under qemu-user, a program built against the unpacked libtrov-core-dev and run
# there too, and the files that both architectures' libtrov-core-dev share (Multi-Arch: same)
# equal.
#
# Usage: deb_install.sh DEB_DIR    (build-deb/ of scripts/build-debs.sh)
# Needs root or sudo without a password; exits 77 (skipped) without them, and where trov or
# libtrov-core-dev is installed already (the test would remove the user's own).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib/arm64.sh
source "$root/scripts/lib/arm64.sh"
debs=$(realpath "$1")
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
arch=$(dpkg --print-architecture)
packages=(trov libtrov-core-dev)
e2e=$root/tests/e2e
export TROV_E2E_ARTIFACTS=$debs/e2e-artifacts

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo -n true 2>/dev/null || skip "installing a package needs root or sudo without a password"
    sudo=(sudo -n)
fi
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^.i'; then
        skip "$package is installed on this machine already"
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/trov-deb.XXXXXX")
installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ { print $NF }' |
        sort
}
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)

# Whatever happened: what the installation brought (the two packages, and any package they
# pulled in) purged, the work folder gone. Only those: other packages that someone installs
# meanwhile stay.
brought=()
restore_system() {
    local package purge=()
    for package in "${packages[@]}" "${brought[@]}"; do
        dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^.[^n]' &&
            purge+=("$package")
    done
    if ((${#purge[@]} > 0)); then
        echo "Purging what the test installed: ${purge[*]}"
        "${apt[@]}" purge -y -qq "${purge[@]}" >/dev/null || echo "WARNING: purge failed" >&2
    fi
    rm -rf "$work"
}
trap restore_system EXIT

# build_consumer DIR PREFIX [CMAKE-ARGUMENT...]: builds tests/consumer in DIR against the
# libtrov-core-dev installed under PREFIX.
build_consumer() {
    local dir=$1 prefix=$2
    shift 2
    if ! { cmake -S "$root/tests/consumer" -B "$dir" -DTROV_PREFIX="$prefix" \
        -DTROV_VERSION="$upstream" "$@" && cmake --build "$dir"; } >"$dir.log" 2>&1; then
        cat "$dir.log" >&2
        fail "tests/consumer does not build against the libtrov-core-dev under $prefix"
    fi
}

deb_for() { # PACKAGE ARCH
    local file=$debs/${1}_${version}_$2.deb
    [[ -f $file ]] || fail "$file is missing"
    echo "$file"
}

# Both packages declare what they need: trov the Qt platform plugins (which the Qt libraries
# only recommend) and the libraries dpkg-shlibdeps found.
for package_arch in "trov $arch" "trov arm64"; do
    # shellcheck disable=SC2086 # package and architecture
    depends=$(dpkg-deb -f "$(deb_for $package_arch)" Depends)
    for needed in qt6-qpa-plugins libqt6widgets6 libc6; do
        [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
            fail "${package_arch/ /_} does not depend on $needed: $depends"
    done
done

echo "== apt-get install trov and libtrov-core-dev ($arch)"
installed_packages >"$work/before"
"${apt[@]}" install -y -qq "$(deb_for trov "$arch")" "$(deb_for libtrov-core-dev "$arch")" \
    >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "apt-get install failed"
}
installed_packages >"$work/after"
mapfile -t brought < <(comm -13 "$work/before" "$work/after")
dpkg -L "${packages[@]}" | sort -u >"$work/files"
id=org.example.trov
entry=/usr/share/applications/$id.desktop
for file in /usr/bin/trov "$entry" "/usr/share/metainfo/$id.metainfo.xml" \
    "/usr/share/icons/hicolor/32x32/apps/$id.png" "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
    /usr/share/man/man1/trov.1.gz /usr/share/doc/trov/copyright \
    /usr/include/trov/NumberText.h \
    "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libtrov_core.a"; do
    grep -qx "$file" "$work/files" || fail "no package installs $file"
    [[ -f $file ]] || fail "$file is listed but not there"
done
[[ $(command -v trov) == /usr/bin/trov ]] || fail "trov is not found on PATH as /usr/bin/trov"
zcat /usr/share/man/man1/trov.1.gz | grep -q '^\.TH TROV 1 ' || fail "trov.1.gz is not trov(1)"

echo "== trov from PATH"
bash "$e2e/calculate_and_save.sh" trov
echo "== trov from its desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line != *%* ]] || fail "the entry's Exec passes arguments the program does not take"
bash "$e2e/desktop_entry_and_f10.sh" "$exec_line" "$entry"

echo "== A program built against the installed libtrov-core-dev"
build_consumer "$work/consumer" /usr
"$work/consumer/consumer"

echo "== apt-get remove trov libtrov-core-dev"
"${apt[@]}" remove -y -qq "${packages[@]}" >"$work/remove.log" 2>&1 || {
    cat "$work/remove.log" >&2
    fail "apt-get remove failed"
}
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    [[ -z $status || $status == un* || $status == pn* ]] || fail "$package is left as '$status'"
done
# What came along only for them is left for apt-get autoremove, as for any package a user
# removes; the test purges it (restore_system).
along=$(printf '%s\n' "${brought[@]}" | grep -vE '^(trov|libtrov-core-dev)(:|$)' || true)
echo "installed along with them: ${along:-nothing}"
while IFS= read -r file; do
    [[ -d $file && ! -L $file ]] && continue
    [[ ! -e $file && ! -L $file ]] || fail "$file is left behind"
done <"$work/files"
for dir in /usr/share/doc/trov /usr/share/doc/libtrov-core-dev /usr/include/trov \
    "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake/trov_core"; do
    [[ ! -e $dir ]] || fail "$dir is left behind"
done
echo "removed; nothing of trov and libtrov-core-dev is left"

echo "== The arm64 packages, unpacked, under qemu-user"
arm64=$work/arm64
dpkg-deb -x "$(deb_for trov arm64)" "$arm64"
dpkg-deb -x "$(deb_for libtrov-core-dev arm64)" "$arm64"
expect_arm64_program "$arm64/usr/bin/trov"
write_arm64_wrapper "$arm64/usr/bin/trov" "$work/trov-qemu"
bash "$e2e/calculate_and_save.sh" "$work/trov-qemu"
bash "$e2e/desktop_entry_and_f10.sh" "$work/trov-qemu" "$arm64$entry"

echo "== A program built against the unpacked arm64 libtrov-core-dev, under qemu-user"
build_consumer "$work/consumer-arm64" "$arm64/usr" -DCMAKE_PREFIX_PATH="$arm64/usr" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake"
expect_arm64_program "$work/consumer-arm64/consumer"
run_arm64 "$work/consumer-arm64/consumer"

# Multi-Arch: same: the files both architectures install at the same path must be equal.
native=$work/native
dpkg-deb -x "$(deb_for libtrov-core-dev "$arch")" "$native"
diff -r "$native/usr/include" "$arm64/usr/include" ||
    fail "the headers differ between $arch and arm64"
diff -r "$native/usr/share/doc/libtrov-core-dev" "$arm64/usr/share/doc/libtrov-core-dev" ||
    fail "the documentation differs between $arch and arm64"
echo "PASS: the $arch packages installed, ran and left nothing behind;" \
    "the arm64 ones ran under qemu"
