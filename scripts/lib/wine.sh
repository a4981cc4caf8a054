# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Wine for the scripts: its environment set up in one place, for console programs (the core's
# tests) and for the Windows program on a private X server. Source it from a bash script that
# runs with `set -euo pipefail`; for start_wine, after scripts/lib/xvfb.sh.

# skip_without_wine: ends the script with exit code 77 (skipped), saying why, where wine or
# unzip is not installed.
skip_without_wine() {
    if ! command -v wine >/dev/null || ! command -v unzip >/dev/null; then
        echo "SKIP: wine or unzip is not installed (scripts/install-deps.sh --windows installs them)"
        exit 77
    fi
}

# wine_environment PREFIX LOCALE: exports what the wine commands need for the wine prefix
# PREFIX and the locale LOCALE, which gives the Windows user locale and the character set in
# which wine maps Windows file names to Linux ones.
wine_environment() {
    export WINEPREFIX=$1 LC_ALL=$2 WINEDEBUG=-all
    # No .NET or web engine installers: the programs need neither.
    export WINEDLLOVERRIDES='mscoree,mshtml='
    unset WAYLAND_DISPLAY
}

# start_console_wine PREFIX LOCALE: wine for console programs, without a display, in the prefix
# PREFIX (created on the first run). One wine server serves the whole script (each start of a
# program would otherwise start its own) and ends with it; one left over from an interrupted run
# goes first. Wine's own background processes start here rather than under a test, whose output
# they would otherwise hold open until the server ends.
start_console_wine() {
    wine_environment "$1" "$2"
    unset DISPLAY
    mkdir -p "$WINEPREFIX"
    wineserver --kill 2>/dev/null || true
    wineserver --persistent
    trap 'wineserver --kill || true' EXIT
    [[ -f $WINEPREFIX/system.reg ]] || echo "== Create the wine prefix $WINEPREFIX"
    wineboot --init
}

# start_wine DIR LOCALE: a fresh wine prefix in DIR/prefix, with a home of its own in DIR/home
# and the locale LOCALE. Waits until the prefix is set up (its output in DIR/wineboot.log). On
# exit the prefix's wine server is stopped, and with it every program that still runs in the
# prefix, before the exit actions of xvfb.sh run.
start_wine() {
    mkdir -p "$1/home"
    export HOME=$1/home
    wine_environment "$1/prefix" "$2"
    trap 'wineserver --kill 2>/dev/null || true; run_exit_actions' EXIT
    wineboot --init >"$1/wineboot.log" 2>&1
}

# windows_path PATH: the path under which Windows programs in wine see the Linux path PATH.
windows_path() {
    local path=${1//\//\\}
    echo "Z:$path"
}

# The installer's windows: its language dialog, and its main window in either language (whose
# title ends in a blank on every page after the first).
readonly kSetupLanguageTitle='^TROV [0-9.]+$'
readonly kSetupTitle='^(TROV [0-9.]+ Setup ?|Установка TROV [0-9.]+ ?)$'

# open_setup_licence_page SETUP KEY: starts the installer SETUP as a user does (not silently),
# picks a language in its language dialog with the key KEY (Home: the first in the list, End:
# the last, empty: the one offered for the locale), confirms it and goes on from the welcome page with Enter. Sets window to the
# installer's window, which then goes to its licence page, and setup_pid to its process.
open_setup_licence_page() {
    wine "$1" >>"$work/setup.log" 2>&1 &
    setup_pid=$!
    on_exit_kill "$setup_pid"
    wait_for 60 "the installer's language dialog" find_window "$kSetupLanguageTitle"
    focus_window "$window"
    xdotool key ${2:+"$2"} Return
    wait_for 60 "the installer's welcome page" find_window "$kSetupTitle"
    focus_window "$window"
    xdotool key Return
}

# --- Wine's own desktop, seen from inside -----------------------------------------------------
# In wine's desktop the Windows windows are no top-level X windows, and no window manager
# sees them: a small Windows console program, tests/e2e/wine_probe.c, lists them (and their
# controls) from inside.

# The MinGW-w64 C compiler, as the toolchain file looks for it (scripts/install-deps.sh
# --windows installs it with g++-mingw-w64-x86-64-posix).
wine_probe_compiler() {
    command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc
}

# skip_without_wine_probe: ends the script with exit code 77 (skipped), saying why, where the
# MinGW-w64 C compiler that builds the probe is not installed.
skip_without_wine_probe() {
    if ! wine_probe_compiler >/dev/null; then
        echo "SKIP: no MinGW-w64 C compiler (scripts/install-deps.sh --windows installs it)"
        exit 77
    fi
}

# build_wine_probe EXE: builds the probe into EXE and names it in $probe.
build_wine_probe() {
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    "$(wine_probe_compiler)" -municode -O2 -Wall -Wextra -Werror -o "$1" \
        "$here/tests/e2e/wine_probe.c" -luser32
    probe=$1
}

# use_wine_desktop SIZE: every Windows program started in the prefix from now on opens its
# windows in wine's own desktop of SIZE (WIDTHxHEIGHT) pixels, as `wine explorer /desktop=`
# does, rather than as top-level X windows. The desktop's keeper, started by wineboot, reads the
# setting when it starts: the prefix's wine server and its programs end first (in a few
# seconds, once nothing runs), so that the next program starts a new one.
use_wine_desktop() {
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null 2>&1
    wineserver --wait
}

# probe_windows: lists the top-level windows of the desktop into $work/windows (the fields
# are those of wine_probe.c).
probe_windows() {
    wine "$probe" windows >"$work/windows" 2>/dev/null
}

# export_registry FILE: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE as the wine server holds them,
# one line per key ("[KEY]") and per value ("[KEY] NAME=DATA"), sorted.
export_registry() {
    local hive
    : >"$1"
    for hive in HKCU HKLM; do
        wine reg export "$hive" "$1.$hive" /y >/dev/null 2>&1 || fail "cannot export $hive"
        iconv -f UTF-16 -t UTF-8 "$1.$hive" | tr -d '\r' |
            awk '/^\[/ { key = $0; print key; next } /^$/ { next } { print key " " $0 }' >>"$1"
        rm -f "$1.$hive"
    done
    LC_ALL=C sort -o "$1" "$1"
}

# registry_changes BEFORE AFTER: the keys and values that differ between two exports, as
# "+ LINE" and "- LINE", but for those the system keeps for itself: the save dialog's lists of
# recent folders and files (ComDlg32) and the settings of the folder view inside it (Explorer
# Advanced), which Windows keeps for every program that uses its dialog; wine's own
# (Software\Wine); the state of the display driver, which wine updates whenever a program
# opens a window; and the network adapters, which wine lists when a program first asks the
# system about them.
registry_changes() {
    local key='^[+-] \[HKEY_[A-Z_]+\\'
    local system="$key"'Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\(ComDlg32|Advanced)[]\\]'
    system+="|$key"'Software\\Wine[]\\]'"|$key"'System\\CurrentControlSet\\'
    system+="|$key"'Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\NetworkCards[]\\]'
    LC_ALL=C comm -3 "$1" "$2" | sed 's/^\t/+ /; t; s/^/- /' | grep -Ev "$system" || true
}

# keep_registry_changes: keeps $work/registry-changes, when it is not empty, in the folder
# TROV_E2E_ARTIFACTS names (if it does), as the failure message shows only its start.
keep_registry_changes() {
    if [[ -s $work/registry-changes && -n ${TROV_E2E_ARTIFACTS:-} ]]; then
        mkdir -p "$TROV_E2E_ARTIFACTS"
        cp "$work/registry-changes" "$TROV_E2E_ARTIFACTS/registry-changes.txt"
        echo "registry changes: $TROV_E2E_ARTIFACTS/registry-changes.txt"
    fi
}
