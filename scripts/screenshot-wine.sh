#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the Windows program (scripts/build-windows.sh), runs it under wine on a private X
# server, types A = 2 and B = 3, presses "Считать" and saves a picture of the main window as
# docs/windows-wine.png.
#
# Usage: screenshot-wine.sh [OUTPUT]
#   OUTPUT       where the picture goes (default docs/windows-wine.png)
#   TROV_LOCALE  the locale wine runs in (default ru_RU.UTF-8: a Russian Windows user)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/calculator.sh
source "$root/scripts/lib/calculator.sh"
# shellcheck source=SCRIPTDIR/lib/wine.sh
source "$root/scripts/lib/wine.sh"
output=$(realpath -m "${1:-$root/docs/windows-wine.png}")
locale=${TROV_LOCALE:-ru_RU.UTF-8}
readonly kTitle='^TROV v1\.0 by YELK$'

bash "$root/scripts/build-windows.sh"
zip=$(bash "$root/scripts/build-windows.sh" --print-zip)

make_work_dir screenshot-wine
start_xvfb "$work" 1024x768x24
start_wine "$work" "$locale"
unzip -q "$zip" -d "$work/app"
program=$(find "$work/app" -name trov.exe -print -quit)
(cd "$(dirname "$program")" && exec wine trov.exe) >"$work/trov.log" 2>&1 &
on_exit_kill "$!"

wait_for 60 "the main window" find_window "$kTitle"
focus_window "$window"
type_operands
xdotool key Tab space
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "saved $output ($(identify -format '%wx%h' "$output"))"
