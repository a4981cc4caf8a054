#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Runs the notice writer of the Windows downloads (scripts/lib/windows-notices.sh) on a made-up
# staged folder, with made-up licence and copyright files, and checks what it writes: every
# notice in its place with the text of its source, in UTF-8 with a byte-order mark and CR LF
# line ends; the Qt notice naming the Qt version, the Debian source, the recipe and every
# option; the same bytes when written again; and a library that no notice covers stopping it.
# Usage: windows_notices_test.sh SOURCE_ROOT
set -uo pipefail
source_root=$1
# shellcheck source=SCRIPTDIR/frame.sh
source "$source_root/tests/scripts/frame.sh" notices

# Made-up sources: licence texts and the Debian packages' copyright files, each naming itself,
# one with a line that already ends in CR LF and one with text beyond ASCII.
notice_licenses=$work/common-licenses
notice_docs=$work/doc
mkdir -p "$notice_licenses"
for name in LGPL-3 GPL-3 CC0-1.0; do
    printf '%s licence text\n\nsecond paragraph\n' "$name" >"$notice_licenses/$name"
done
for package in libqt6core6 qt6-translations-l10n gcc-mingw-w64-x86-64-posix-runtime \
    mingw-w64-x86-64-dev; do
    mkdir -p "$notice_docs/$package"
    printf 'copyright of %s\r\nCopyright: 2016 Martin Mitáš\n' "$package" \
        >"$notice_docs/$package/copyright"
done
# shellcheck source=SCRIPTDIR/../../scripts/lib/windows-notices.sh
source "$source_root/scripts/lib/windows-notices.sh"

# A staged folder with a library of each kind the notices cover.
make_stage() {
    mkdir -p "$1/plugins/platforms" "$1/plugins/styles"
    touch "$1/trov.exe" "$1/Qt6Core.dll" "$1/Qt6Widgets.dll" "$1/libstdc++-6.dll" \
        "$1/libgcc_s_seh-1.dll" "$1/libwinpthread-1.dll" "$1/plugins/platforms/qwindows.dll" \
        "$1/plugins/styles/qwindowsvistastyle.dll"
}

options=(-DCMAKE_BUILD_TYPE=Release -DFEATURE_system_zlib=OFF '-DINPUT_opengl=no')
stage=$work/stage
make_stage "$stage"
write_notices "$stage" 6.4.2+dfsg-10 12.2.0-14+25.2 7 "${options[@]}" ||
    fail "write_notices failed on a folder whose libraries are all covered"

# windows_form FILE: FILE as it should stand in the download.
windows_form() {
    printf '\xEF\xBB\xBF'
    sed -e 's/\r$//' -e 's/$/\r/' "$1"
}

# Each notice with the file it comes from.
declare -A sources=(
    [LICENSE.txt]=$source_root/LICENSE
    [THIRD-PARTY.txt]=$source_root/THIRD-PARTY.md
    [licenses/LGPL-3.0.txt]=$notice_licenses/LGPL-3
    [licenses/GPL-3.0.txt]=$notice_licenses/GPL-3
    [licenses/CC0-1.0.txt]=$notice_licenses/CC0-1.0
    [licenses/qt6-base.extra-notices.txt]=$source_root/packaging/windows/qt6-base.extra-notices.txt
    [licenses/qt6-base.copyright.txt]=$notice_docs/libqt6core6/copyright
    [licenses/qt6-translations-l10n.copyright.txt]=$notice_docs/qt6-translations-l10n/copyright
    [licenses/gcc-mingw-w64.copyright.txt]=$notice_docs/gcc-mingw-w64-x86-64-posix-runtime/copyright
    [licenses/mingw-w64.copyright.txt]=$notice_docs/mingw-w64-x86-64-dev/copyright
)
for notice in "${!sources[@]}"; do
    if [[ ! -f $stage/$notice ]]; then
        fail "$notice is missing"
    elif ! cmp -s <(windows_form "${sources[$notice]}") "$stage/$notice"; then
        fail "$notice is not ${sources[$notice]} with a byte-order mark and CR LF line ends"
    fi
done

# notice_files names exactly the notices written, which the zip's check and the installer's test
# look for.
diff <(notice_files | LC_ALL=C sort) \
    <(cd "$stage" && find . -name '*.txt' -printf '%P\n' | LC_ALL=C sort) >"$work/names" ||
    fail "notice_files does not name the notices written: $(tr '\n' ' ' <"$work/names")"

qt=$stage/licenses/Qt-build.txt
if [[ ! -f $qt ]]; then
    fail "licenses/Qt-build.txt is missing"
else
    [[ $(head -c 3 "$qt" | od -An -tx1 | tr -d ' ') == efbbbf ]] ||
        fail "Qt-build.txt has no UTF-8 byte-order mark"
    # Every line, the last one too, ends in CR LF: no LF without CR before it.
    [[ $(tail -c 2 "$qt" | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
        fail "Qt-build.txt does not end with CR LF"
    [[ $(grep -c -v $'\r$' "$qt") == 0 ]] || fail "Qt-build.txt has a line without CR"
    for expected in 'are Qt 6.4.2, built' 'qt6-base, version 6.4.2+dfsg-10' \
        'apt-get source qt6-base=6.4.2+dfsg-10' \
        'https://snapshot.debian.org/package/qt6-base/6.4.2+dfsg-10/' \
        'g++-mingw-w64-x86-64-posix, version 12.2.0-14+25.2' 'scripts/build-windows.sh' \
        '(Qt recipe 7)' "${options[@]/#/  }" 'licenses\LGPL-3.0.txt'; do
        grep -qF -- "$expected" "$qt" || fail "Qt-build.txt does not say '$expected'"
    done
fi

# The same inputs give the same bytes.
again=$work/again
make_stage "$again"
write_notices "$again" 6.4.2+dfsg-10 12.2.0-14+25.2 7 "${options[@]}"
diff -r "$stage" "$again" >/dev/null || fail "written twice, the notices differ"

# A library that no notice covers stops the writer, which names it.
uncovered_stage=$work/uncovered
make_stage "$uncovered_stage"
touch "$uncovered_stage/zlib1.dll" "$uncovered_stage/plugins/Qt6Extra.DLL"
if message=$(write_notices "$uncovered_stage" 6.4.2+dfsg-10 12.2.0-14+25.2 7 2>&1); then
    fail "write_notices accepted zlib1.dll, which no notice covers"
elif [[ $message != *"zlib1.dll"* || $message == *Qt6Extra* ]]; then
    fail "the refusal should name zlib1.dll alone: $message"
fi

finish "the Windows downloads' notices"
