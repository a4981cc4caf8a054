#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds TROV for 64-bit Windows with MinGW-w64 and packs it into
# build-windows/TROV-<version>-win64.zip: trov.exe, the Qt libraries and plugins it loads, the
# MinGW runtime libraries, a README.txt, and the licences and notices of TROV and of every
# library it carries (scripts/lib/windows-notices.sh). The same folder also goes into an installer,
# build-windows/TROV-<version>-win64-setup.exe (NSIS, packaging/windows/trov.nsi).
#
# Qt for Windows is built once from Debian's own Qt source (the same version as the host Qt,
# whose moc, rcc and uic the cross build uses) into a cache outside the checkout, and reused
# while the Qt source version, the configure options and this script's Qt recipe stay the same.
#
# Usage: scripts/build-windows.sh [--qt-only | --print-qt-prefix | --print-zip | --print-setup |
#                                  --print-version]
#   --qt-only          install what is needed and build the Qt cache, nothing else
#   --print-qt-prefix  print where the cached Qt for Windows is (or would be) and exit; it is
#                      complete when it holds the file .complete
#   --print-zip        print where the zip goes and exit
#   --print-setup      print where the installer goes and exit
#   --print-version    print the program's version, as the top-level CMakeLists.txt states it
# Environment:
#   TROV_QT_WIN_CACHE  the cache folder (default /var/cache/trov-qt-win when writable,
#                      otherwise ${XDG_CACHE_HOME:-~/.cache}/trov/qt6-mingw)
#   TROV_JOBS          parallel jobs (default: the number of processors)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/windows-notices.sh
source "$root/scripts/lib/windows-notices.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/cache.sh
source "$root/scripts/lib/cache.sh"

# Bump when the way Qt is built changes in a way the options below do not show.
qt_recipe=1
jobs=${TROV_JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32

default_cache() {
    if [[ -w /var/cache ]]; then
        echo /var/cache/trov-qt-win
    else
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/trov/qt6-mingw"
    fi
}
cache=${TROV_QT_WIN_CACHE:-$(default_cache)}

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
apt_get=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)

# The host Qt's version: the Windows Qt must match it, since its tools are the host's. The
# package of the build machine's own architecture: with a foreign one installed too (arm64 for a
# cross build), dpkg-query would print both versions run together.
host_qt_version() {
    dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)" 2>/dev/null
}

# Options Qt for Windows is configured with. Only the modules TROV links, no OpenGL (the
# program draws with the raster engine), no Direct2D and so no DirectWrite font database (Qt
# builds that database only with Direct2D, yet its Windows plugin links it whenever DirectWrite 3
# is on; the program uses the GDI font database, Qt's default), no tablet support (its
# third-party headers are not in Debian's source), bundled zlib, PCRE2, HarfBuzz, libpng so that no foreign DLL is needed.
#
# Of the features, only what the program and the plugins it ships load: the Qt symbols the
# program imports (objdump -p trov.exe; nm -D --undefined-only on the Linux build gives the
# same list) name the classes of the main and About windows, message boxes and the
# widget-based file dialog (which itself needs item views, combo and tool buttons, the
# splitter, the completer and the standard item model); it ships the windows platform plugin and
# the style plugins, nothing else. So no widget the program never shows (calendar, date edit,
# dial, LCD number, MDI area, splash screen, wizard, font/colour/progress dialogs, error
# message, undo view, key sequence edit, column view, data widget mapper, the convenience item
# widgets, tool box, syntax highlighter; the input dialog and the command link stay, as the
# Windows Vista style plugin includes their headers), no PDF or ODF writer, no Markdown
# (and so no md4c), no animated images, tray icon, session manager, PPM/XBM images or ICO
# plugin, no shared memory or system semaphores.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_freetype=OFF
    -DFEATURE_fontconfig=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_sql_sqlite=OFF
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_fontcombobox=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_listwidget=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_systemtrayicon=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_ico=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
)

qt_key() {
    local version
    version=$(host_qt_version)
    printf '%s\n' "recipe $qt_recipe" "qt $version" "${qt_options[@]}" | sha256sum | cut -c1-12
}

qt_prefix() {
    echo "$cache/qt-$(host_qt_version)-$(qt_key)"
}

# Adds deb-src sources mirroring the binary ones, so that apt-get source finds qt6-base: from
# the deb822 file debian.sources where the machine has one (as Debian's images do), else from
# the one-line sources.list (as Debian's installer and debootstrap write it).
enable_deb_src() {
    local dir=/etc/apt/sources.list.d
    [[ -n $(apt-cache showsrc qt6-base 2>/dev/null) ]] && return 0
    if [[ -f $dir/debian.sources ]]; then
        echo "Adding deb-src sources ($dir/trov-deb-src.sources)"
        sed -e 's/^Types:.*/Types: deb-src/' "$dir/debian.sources" |
            "${sudo[@]}" tee "$dir/trov-deb-src.sources" >/dev/null
    else
        echo "Adding deb-src sources ($dir/trov-deb-src.list)"
        sed -n 's/^deb\(\s\)/deb-src\1/p' /etc/apt/sources.list |
            "${sudo[@]}" tee "$dir/trov-deb-src.list" >/dev/null
    fi
    "${apt_get[@]}" update -qq
}

install_deps() {
    bash "$root/scripts/install-deps.sh" --windows
}

# Fetches Debian's qt6-base source of the host Qt's version into $1 (patches applied).
fetch_qt_source() {
    local into=$1 version
    version=$(host_qt_version)
    enable_deb_src
    mkdir -p "$into"
    (cd "$into" && apt-get source --only-source "qt6-base=$version" >/dev/null)
}

# Qt for Windows, once, into the cache (scripts/lib/cache.sh). The prefix's name holds the key
# (the Qt version and a digest of the recipe and the options), so that the mark of completeness
# needs none of its own.
build_qt() {
    build_once "$(qt_prefix)" "" "Qt for Windows (about 35 CPU-minutes)" build_qt_into
}

# build_qt_into PREFIX WORK: the builder of build_qt. Qt is not the project: its build keeps
# its own settings (libraries only from the MinGW tree), part of the recipe the key stands for.
build_qt_into() {
    local prefix=$1 work=$2 source
    fetch_qt_source "$work/src"
    source=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    cmake -S "$source" -B "$work/build" -G Ninja \
        -DCMAKE_SYSTEM_NAME=Windows \
        -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
        -DCMAKE_C_COMPILER="$triplet-gcc-posix" \
        -DCMAKE_CXX_COMPILER="$triplet-g++-posix" \
        -DCMAKE_RC_COMPILER="$triplet-windres" \
        -DCMAKE_FIND_ROOT_PATH="/usr/$triplet" \
        -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
        -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
        -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${qt_options[@]}"
    nice -n 10 cmake --build "$work/build" -j "$jobs"
    nice -n 10 cmake --install "$work/build"
}

# The program's version, as the top-level CMakeLists.txt states it.
program_version() {
    sed -n 's/^project(TROV VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt"
}

# Cross-builds trov.exe against the cached Qt (preset windows-app, which links the GCC run-time
# dynamically, so that the program and the Qt libraries share one C++ run-time).
build_program() {
    local started=$SECONDS
    TROV_QT_WIN_PREFIX=$(qt_prefix) CMAKE_BUILD_PARALLEL_LEVEL=$jobs build_preset windows-app
    echo "trov.exe: built in $((SECONDS - started)) s"
}

# The DLLs that a Windows binary imports, one name a line, in lower case.
imported_dlls() {
    "$triplet-objdump" -p "$1" | sed -n 's/^\s*DLL Name: \(.*\)$/\1/p' | tr 'A-Z' 'a-z'
}

# Copies into $1 every DLL that the binaries in $1 (and under it) import and that is found in
# the Qt prefix or the MinGW run-time folders, then what those import, and so on. What is not
# found there comes with Windows; those names are listed.
copy_imported_dlls() {
    local into=$1 prefix
    prefix=$(qt_prefix)
    local search=("$prefix/bin" /usr/lib/gcc/$triplet/*-posix /usr/$triplet/lib)
    local -A seen=()
    local queue=() system=() binary dll folder found
    mapfile -t queue < <(find "$into" -name '*.exe' -o -name '*.dll')
    while ((${#queue[@]} > 0)); do
        binary=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $(imported_dlls "$binary"); do
            [[ -n ${seen[$dll]:-} ]] && continue
            seen[$dll]=1
            found=''
            for folder in "${search[@]}"; do
                found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
                [[ -n $found ]] && break
            done
            if [[ -z $found ]]; then
                system+=("$dll")
                continue
            fi
            [[ -e "$into/$(basename "$found")" ]] || cp "$found" "$into/"
            queue+=("$into/$(basename "$found")")
        done
    done
    echo "DLLs that come with Windows: ${system[*]}"
}

# README.txt in UTF-8 with a byte-order mark and CR LF line ends, so that Notepad shows it.
write_readme() {
    sed -e "s/@VERSION@/$version/g" "$root/packaging/windows/README.txt.in" | windows_text >"$1"
}

# Puts together the folder TROV-<version>-win64 and packs it into the zip.
deploy() {
    local prefix name stage stamp
    prefix=$(qt_prefix)
    name=TROV-$version-win64
    stage=$out/$name
    rm -rf "$stage" "$out/$name.zip"
    # The same inputs give the same zip and installer: every file gets the time of the last
    # commit, and so do the PE headers that strip writes anew (binutils reads
    # SOURCE_DATE_EPOCH; otherwise it stamps them with the current time).
    stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
    export SOURCE_DATE_EPOCH=$stamp
    mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations"
    "$triplet-strip" -o "$stage/trov.exe" "$(preset_dir windows-app)/src/app/trov.exe"
    cp "$prefix/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
    cp "$prefix/plugins/styles/"*.dll "$stage/plugins/styles/"
    copy_imported_dlls "$stage"
    # The libraries come with their symbols (libstdc++ alone is 23 MB so): strip them as the
    # program is stripped; their exports and relocations stay.
    find "$stage" -name '*.dll' -exec "$triplet-strip" --strip-unneeded {} +
    # Qt's own texts (file dialog, context menus) in the user's language: the host Qt's
    # translations, of the same Qt version.
    cp /usr/share/qt6/translations/qtbase_*.qm "$stage/translations/"
    printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' \
        >"$stage/qt.conf"
    write_readme "$stage/README.txt"
    write_notices "$stage" "$(host_qt_version)" \
        "$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)" \
        "$qt_recipe" "${qt_options[@]}"
    find "$stage" -exec touch -h -d "@$stamp" {} +
    # The names go into the zip in a fixed order.
    (cd "$out" && find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$name.zip" -@)
    echo "$out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) KiB packed," \
        "$(du -sk "$stage" | cut -f1) KiB unpacked"
}

# nsis_text TEXT: TEXT as it stands inside a makensis string, where "$" is written "$$".
nsis_text() {
    printf '%s' "${1//\$/\$\$}"
}

# Writes the installer's include files for the staged folder $1: $2 installs every file in it,
# one folder after the other; $3 removes those files by name and then each folder, the deepest
# first, if it is empty. File names come from $1 itself, so the two lists always match it.
write_nsis_lists() {
    local stage=$1 install=$2 remove=$3 folder file windows
    : >"$install"
    : >"$remove"
    while IFS= read -r folder; do
        # "." is the folder itself, "./plugins/styles" is "\plugins\styles" below $INSTDIR.
        windows=${folder#.}
        windows=$(nsis_text "${windows//\//\\}")
        echo "SetOutPath \"\$INSTDIR$windows\"" >>"$install"
        while IFS= read -r file; do
            echo "File \"$(nsis_text "$stage/${folder#./}/$file")\"" >>"$install"
            echo "Delete \"\$INSTDIR$windows\\$(nsis_text "$file")\"" >>"$remove"
        done < <(find "$stage/$folder" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' |
            LC_ALL=C sort)
    done < <(cd "$stage" && find . -type d | LC_ALL=C sort)
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while IFS= read -r folder; do
        windows=${folder#.}
        echo "RMDir \"\$INSTDIR$(nsis_text "${windows//\//\\}")\"" >>"$remove"
    done
}

# Builds the installer from the staged folder with makensis. Its version resource takes four
# numbers; the installed size is the files' total, rounded up to whole KiB.
make_installer() {
    local name=TROV-$version-win64 started=$SECONDS quad size_kb
    local stage=$out/$name setup=$out/$name-setup.exe lists=$out/nsis
    local a b c d
    IFS=. read -r a b c d <<<"$version"
    quad=${a:-0}.${b:-0}.${c:-0}.${d:-0}
    size_kb=$(find "$stage" -type f -printf '%s\n' |
        awk '{ s += $1 } END { print int((s + 1023) / 1024) }')
    rm -rf "$lists" "$setup"
    mkdir -p "$lists"
    write_nsis_lists "$stage" "$lists/install.nsh" "$lists/remove.nsh"
    makensis -V2 -INPUTCHARSET UTF8 \
        "-DVERSION=$version" "-DVERSION4=$quad" "-DOUTFILE=$setup" \
        "-DICON=$root/src/app/resources/trov.ico" "-DLICENSE=$stage/LICENSE.txt" \
        "-DFILES=$lists/install.nsh" "-DREMOVE=$lists/remove.nsh" "-DSIZE_KB=$size_kb" \
        "-DPLUGINS=$(preset_dir windows-app)/packaging/windows" \
        "$root/packaging/windows/trov.nsi"
    echo "$setup: $(du -k "$setup" | cut -f1) KiB, installs $size_kb KiB" \
        "(made in $((SECONDS - started)) s)"
}

out=$root/build-windows
version=$(program_version)
mode=all
case ${1:-} in
    --qt-only) mode=qt ;;
    --print-qt-prefix)
        qt_prefix
        exit 0
        ;;
    --print-zip)
        echo "$out/TROV-$version-win64.zip"
        exit 0
        ;;
    --print-setup)
        echo "$out/TROV-$version-win64-setup.exe"
        exit 0
        ;;
    --print-version)
        echo "$version"
        exit 0
        ;;
    "") ;;
    *)
        echo "usage: $0 [--qt-only | --print-qt-prefix | --print-zip | --print-setup |" \
            "--print-version]" >&2
        exit 2
        ;;
esac

install_deps
build_qt
[[ $mode == qt ]] && exit 0
build_program
deploy
make_installer
