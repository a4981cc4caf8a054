#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Builds the Windows installer (scripts/build-windows.sh), starts it under wine on a private X
# server as a user does, keeps the language the language dialog offers for the locale, goes on
# from the welcome page and saves a picture of the licence page as
# docs/windows-installer-licence.png.
#
# Usage: screenshot-wine-installer.sh [OUTPUT]
#   OUTPUT       where the picture goes (default docs/windows-installer-licence.png)
#   TROV_LOCALE  the locale wine runs in (default ru_RU.UTF-8: a Russian Windows user)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
# shellcheck source=SCRIPTDIR/lib/wine.sh
source "$root/scripts/lib/wine.sh"
output=$(realpath -m "${1:-$root/docs/windows-installer-licence.png}")
locale=${TROV_LOCALE:-ru_RU.UTF-8}

bash "$root/scripts/build-windows.sh"
setup=$(bash "$root/scripts/build-windows.sh" --print-setup)

make_work_dir screenshot-wine-installer
start_xvfb "$work" 1024x768x24
start_wine "$work" "$locale"
open_setup_licence_page "$setup" ''
# The page is drawn a moment after it is chosen; nothing tells when.
sleep 2

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "saved $output ($(identify -format '%wx%h' "$output"))"
