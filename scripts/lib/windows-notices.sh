# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# The licences and notices that the Windows zip and installer carry beside the program, written
# into a staged program folder. Source it from a bash script that runs with `set -euo pipefail`;
# scripts/build-windows.sh does, and tests/scripts/windows_notices_test.sh runs it on a made-up
# folder.
#
# What goes where (every text file in UTF-8 with a byte-order mark and CR LF line ends, so that
# Notepad shows it):
#   LICENSE.txt                     TROV's own licence (LICENSE)
#   THIRD-PARTY.txt                 every third-party piece in the download (THIRD-PARTY.md)
#   licenses/LGPL-3.0.txt           Qt's licence, and licenses/GPL-3.0.txt, which it adds to
#   licenses/CC0-1.0.txt            the dedication of two hash functions inside Qt Core
#   licenses/Qt-build.txt           which Qt, from which Debian source, built how
#   licenses/qt6-base.extra-notices.txt
#                                   the notices of pieces inside Qt that Debian's copyright file
#                                   does not carry (packaging/windows/qt6-base.extra-notices.txt)
#   licenses/qt6-base.copyright.txt, licenses/qt6-translations-l10n.copyright.txt,
#   licenses/gcc-mingw-w64.copyright.txt, licenses/mingw-w64.copyright.txt
#                                   the copyright files of the Debian packages the pieces come
#                                   from, with the copyright holders and licence texts

# Where the texts come from on the build machine. The tests point them at made-up files.
notice_root=${notice_root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
notice_licenses=${notice_licenses:-/usr/share/common-licenses}
notice_docs=${notice_docs:-/usr/share/doc}

# The Debian packages whose copyright files go with the download, and the name each gets.
declare -A notice_copyrights=(
    [qt6-base]=libqt6core6
    [qt6-translations-l10n]=qt6-translations-l10n
    [gcc-mingw-w64]=gcc-mingw-w64-x86-64-posix-runtime
    [mingw-w64]=mingw-w64-x86-64-dev
)

# notice_files: the notices that write_notices puts into a staged folder, relative to it, one
# a line.
notice_files() {
    local name
    printf '%s\n' LICENSE.txt THIRD-PARTY.txt licenses/LGPL-3.0.txt licenses/GPL-3.0.txt \
        licenses/CC0-1.0.txt licenses/Qt-build.txt licenses/qt6-base.extra-notices.txt
    for name in "${!notice_copyrights[@]}"; do
        echo "licenses/$name.copyright.txt"
    done | LC_ALL=C sort
}

# windows_text < TEXT > FILE: TEXT with a UTF-8 byte-order mark and CR LF line ends.
windows_text() {
    printf '\xEF\xBB\xBF'
    sed -e 's/\r$//' -e 's/$/\r/'
}

# notice_for_dll PATH: the notice that covers the library PATH (relative to the staged folder,
# in lower case), or nothing for a library no notice covers.
notice_for_dll() {
    case $1 in
        qt6*.dll | plugins/*.dll) echo qt6-base ;;
        libstdc++-6.dll | libgcc_s_seh-1.dll) echo gcc-mingw-w64 ;;
        libwinpthread-1.dll) echo mingw-w64 ;;
    esac
}

# check_dll_notices STAGE: fails, naming them, when a library in STAGE is not one that the
# notices cover, so that no library goes out without its licence.
check_dll_notices() {
    local dll uncovered=()
    while IFS= read -r dll; do
        [[ -n $(notice_for_dll "$(tr '[:upper:]' '[:lower:]' <<<"$dll")") ]] || uncovered+=("$dll")
    done < <(cd "$1" && find . -iname '*.dll' -printf '%P\n' | LC_ALL=C sort)
    if ((${#uncovered[@]} > 0)); then
        echo "no licence notice covers: ${uncovered[*]} (scripts/lib/windows-notices.sh)" >&2
        return 1
    fi
}

# write_qt_notice FILE QT_DEB_VERSION MINGW_DEB_VERSION RECIPE OPTION...: the notice that says
# which Qt the download carries, from which Debian source, built how, and where that source is.
write_qt_notice() {
    local file=$1 debian=$2 mingw=$3 recipe=$4
    shift 4
    local upstream=${debian%%+*}
    upstream=${upstream%%-*}
    {
        cat <<EOF
Qt for Windows in this download
===============================

The Qt libraries beside trov.exe (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll) and their plugins
(plugins\\platforms\\qwindows.dll, plugins\\styles) are Qt $upstream, built without changes
from the Debian source package qt6-base, version $debian, with MinGW-w64
(Debian package g++-mingw-w64-x86-64-posix, version $mingw).
The translations in the folder translations are Debian's package qt6-translations-l10n of
the same Qt version.

Qt is free software: you may use, change and pass it on under the GNU Lesser General Public
License version 3 (licenses\\LGPL-3.0.txt, which adds to the GNU General Public License
version 3 in licenses\\GPL-3.0.txt). Its authors and the licences of the parts built into
it are in licenses\\qt6-base.copyright.txt and licenses\\qt6-base.extra-notices.txt; the
list is in THIRD-PARTY.txt.

The source
----------

The exact source these libraries were built from is Debian's qt6-base $debian:
  on Debian, with deb-src sources:  apt-get source qt6-base=$debian
  from the Debian archive's history: https://snapshot.debian.org/package/qt6-base/$debian/

How it was built
----------------

The script scripts/build-windows.sh in TROV's source rebuilds these libraries the same way
(Qt recipe $recipe): it cross-compiles that source on Debian 12 for x86_64-w64-mingw32
with CMake and these options:
EOF
        printf '  %s\n' "$@"
        cat <<'EOF'

trov.exe loads the Qt libraries from its own folder. To run it with a Qt you changed or built
yourself, build it from the same source with the same options and put your Qt6Core.dll,
Qt6Gui.dll, Qt6Widgets.dll and plugins in place of these.
EOF
    } | windows_text >"$file"
}

# write_notices STAGE QT_DEB_VERSION MINGW_DEB_VERSION RECIPE OPTION...: puts every licence and
# notice listed above into the staged folder STAGE, after checking that they cover each of its
# libraries.
write_notices() {
    local stage=$1 name
    check_dll_notices "$stage" || return 1
    mkdir -p "$stage/licenses"
    windows_text <"$notice_root/LICENSE" >"$stage/LICENSE.txt"
    windows_text <"$notice_root/THIRD-PARTY.md" >"$stage/THIRD-PARTY.txt"
    windows_text <"$notice_licenses/LGPL-3" >"$stage/licenses/LGPL-3.0.txt"
    windows_text <"$notice_licenses/GPL-3" >"$stage/licenses/GPL-3.0.txt"
    windows_text <"$notice_licenses/CC0-1.0" >"$stage/licenses/CC0-1.0.txt"
    windows_text <"$notice_root/packaging/windows/qt6-base.extra-notices.txt" \
        >"$stage/licenses/qt6-base.extra-notices.txt"
    for name in "${!notice_copyrights[@]}"; do
        windows_text <"$notice_docs/${notice_copyrights[$name]}/copyright" \
            >"$stage/licenses/$name.copyright.txt"
    done
    shift
    write_qt_notice "$stage/licenses/Qt-build.txt" "$@"
}
