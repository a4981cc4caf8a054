#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Installs the build into a temporary DESTDIR with prefix /usr and checks that the program, the
# desktop entry, the metainfo, the icons and the manual page land where they are looked for, that
# the installed files are the ones built, and that the entry's Exec and Icon resolve.
# Usage: check-install.sh CMAKE BUILD_DIR APP_ID DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -euo pipefail
cmake=$1 build=$2 id=$3 desktop_file_validate=$4 appstreamcli=$5

root=$(mktemp -d "${TMPDIR:-/tmp}/trov-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$root.log" 2>&1 || {
    cat "$root.log" >&2
    rm -f "$root.log"
    echo "FAIL: cmake --install failed" >&2
    exit 1
}
rm -f "$root.log"
usr=$root/usr

# Every file where it belongs, with the kind it must be.
expected=(
    "bin/trov|executable"
    "share/applications/$id.desktop|desktop"
    "share/metainfo/$id.metainfo.xml|metainfo"
    "share/icons/hicolor/32x32/apps/$id.png|png32"
    "share/icons/hicolor/scalable/apps/$id.svg|svg"
    "share/man/man1/trov.1|man"
)
for entry in "${expected[@]}"; do
    path=${entry%%|*} kind=${entry##*|}
    file=$usr/$path
    if [[ ! -f $file ]]; then
        fail "$path is not installed"
        continue
    fi
    case $kind in
    executable)
        [[ -x $file ]] || fail "$path is not executable"
        head -c 4 "$file" | od -An -tx1 | grep -q '7f 45 4c 46' || fail "$path is not an ELF file"
        ;;
    desktop)
        grep -qx 'Exec=trov' "$file" || fail "$path: Exec is not 'trov'"
        grep -qx "Icon=$id" "$file" || fail "$path: Icon is not '$id'"
        "$desktop_file_validate" "$file" || fail "$path does not validate"
        ;;
    metainfo)
        grep -q "<id>$id</id>" "$file" || fail "$path: component id is not $id"
        grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" ||
            fail "$path: launchable is not $id.desktop"
        ;;
    png32)
        # PNG signature, then IHDR: width 32, height 32, 8 bits per channel, colour type 6
        # (RGBA), which makes 32 bits per pixel.
        header=$(head -c 26 "$file" | od -An -tx1 | tr -s ' \n' ' ')
        want=' 89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52 00 00 00 20 00 00 00 20 08 06 '
        [[ $header == "$want" ]] || fail "$path is not a 32x32 RGBA PNG (header:$header)"
        ;;
    svg)
        grep -q '<svg' "$file" || fail "$path is not an SVG file"
        ;;
    man)
        grep -q '^\.TH TROV 1 ' "$file" || fail "$path is not the manual page trov(1)"
        ;;
    esac
done

# Nothing lands outside the prefix, and nothing unexpected lands inside the desktop folders.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files installed outside /usr: $outside"
for dir in share/applications share/metainfo share/icons; do
    while IFS= read -r file; do
        [[ " ${expected[*]} " == *" ${file#"$usr"/}|"* ]] || fail "unexpected file ${file#"$usr"/}"
    done < <(find "$usr/$dir" -type f 2>/dev/null)
done

# The core's library, headers and CMake package belong to the component trov_core_dev, which a
# full install (and so the .deb) leaves out.
while IFS= read -r file; do
    fail "development file in the full install: ${file#"$usr"/}"
done < <(find "$usr" \( -path "$usr/include/*" -o -name 'libtrov_core*' -o -path '*/cmake/trov_core*' \) \
    -print 2>/dev/null)

# AppStream's own view of the installed tree: metainfo, desktop entry and icon together.
"$appstreamcli" validate-tree --no-net --no-color "$root" || fail "appstreamcli validate-tree"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install layout OK"
