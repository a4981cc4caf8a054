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

# The installer's windows: its language dialog, and its main window in either language.
readonly kSetupLanguageTitle='^TROV [0-9.]+$'
readonly kSetupTitle='^(TROV [0-9.]+ Setup ?|Установка TROV [0-9.]+)$'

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
