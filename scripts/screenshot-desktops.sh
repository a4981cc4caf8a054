#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds TROV and takes two pictures of it on a private X server, the way users' desktops
# differ from a plain light one:
#   main-window-dark<SUFFIX>.png  the main window after calculating 2 and 3, under qt6ct with
#                                 its "darker" colour scheme and the Fusion style
#   save-dialog-ru<SUFFIX>.png    the save dialog under ru_RU.UTF-8
#
# Usage: screenshot-desktops.sh [OUTPUT_DIR [SUFFIX]]
#   OUTPUT_DIR      where the pictures go (default docs)
#   SUFFIX          appended to the file names, e.g. "-before" (default none)
#   TROV_PROGRAM    the program to take (default: built here with the preset default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
output_dir=${1:-$root/docs}
suffix=${2:-}
readonly kTitle='^TROV v1\.0 by YELK$'
readonly kSaveDialogTitle='^Посетите наш сайт - '

bash "$root/scripts/install-deps.sh"
use_program

make_work_dir screenshot-desktops
start_xvfb "$work" 1024x768x24
mkdir -p "$output_dir"

# start_trov NAME LOCALE [VARIABLE=VALUE...]: runs the program in a home of its own, so that
# nothing of the user's settings is read or written, and waits for its main window.
start_trov() {
    local name=$1 locale=$2
    shift 2
    local home=$work/$name
    make_private_home "$home"
    mkdir -p "$home/home/.config/qt6ct"
    cat >"$home/home/.config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF
    # The save dialog opens in the working folder: the home, with a folder of documents.
    mkdir -p "$home/home/Документы"
    (cd "$home/home" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE HOME="$home/home" \
        XDG_CONFIG_HOME="$home/home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        LC_ALL="$locale" LANGUAGE= QT_QPA_PLATFORM=xcb "$@" \
        "$program" >"$home/trov.log" 2>&1) &
    trov_pid=$!
    on_exit_kill "$trov_pid"
    wait_for 20 "the main window" find_window "$kTitle"
    # There is no window manager: the window gets the keyboard focus by hand.
    xdotool mousemove --window "$window" 5 5
    xdotool windowfocus --sync "$window"
}

stop_trov() {
    kill "$trov_pid" 2>/dev/null || true
    wait "$trov_pid" 2>/dev/null || true
    on_exit_forget "$trov_pid"
}

shoot() {
    import -window "$1" "$2"
    echo "saved $2 ($(identify -format '%wx%h' "$2"))"
}

# The dark main window: A = 2, B = 3, "Считать" (two Tabs away), the focus then back in Edit1
# so that its text, caret and selection show too.
start_trov dark C.UTF-8 QT_QPA_PLATFORMTHEME=qt6ct
type_operands
xdotool key Tab space Tab Tab Tab Tab Tab
sleep 0.5
shoot "$window" "$output_dir/main-window-dark$suffix.png"
stop_trov

# The save dialog in Russian: "Сохранить" is four Tabs from Edit1.
start_trov russian ru_RU.UTF-8
xdotool key Tab Tab Tab Tab space
wait_for 20 "the save dialog" find_window "$kSaveDialogTitle"
dialog=$window
sleep 1
shoot "$dialog" "$output_dir/save-dialog-ru$suffix.png"
stop_trov
