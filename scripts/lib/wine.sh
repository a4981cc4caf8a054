# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Pieces shared by the scripts that run the Windows program under wine on a private X server.
# Source it after scripts/lib/xvfb.sh, from a bash script that runs with `set -euo pipefail`.

# skip_without_wine: ends the script with exit code 77 (skipped), saying why, where wine or
# unzip is not installed.
skip_without_wine() {
    if ! command -v wine >/dev/null || ! command -v unzip >/dev/null; then
        echo "SKIP: wine or unzip is not installed (scripts/install-deps.sh --windows installs them)"
        exit 77
    fi
}

# start_wine DIR LOCALE: a fresh wine prefix in DIR/prefix, with a home of its own in DIR/home
# and the locale LOCALE (which gives the Windows user locale). Exports what the wine commands
# need and waits until the prefix is set up (its output in DIR/wineboot.log). On exit the
# prefix's wine server is stopped, and with it every program that still runs in the prefix,
# before the exit actions of xvfb.sh run.
start_wine() {
    mkdir -p "$1/home"
    export HOME=$1/home WINEPREFIX=$1/prefix LC_ALL=$2 WINEDEBUG=-all
    unset WAYLAND_DISPLAY
    # No .NET or web engine installers: the program needs neither.
    export WINEDLLOVERRIDES='mscoree,mshtml='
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
