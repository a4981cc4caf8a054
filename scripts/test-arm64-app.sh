#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Cross-builds the program for arm64 Linux against Debian's multiarch Qt (preset arm64-app) and
# runs the end-to-end tests that drive its real window under qemu-user on Xvfb: calculate and
# save in C.UTF-8 and in ru_RU.UTF-8, then the desktop entry's window class and the menu bar
# from F10. The files the arm64 program saves must hold the same bytes as those that the program
# built for this machine (preset native-ref-app) saves in the same runs. Exits non-zero when
# anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# shellcheck source=SCRIPTDIR/lib/presets.sh
source "$root/scripts/lib/presets.sh"
# shellcheck source=SCRIPTDIR/lib/arm64.sh
source "$root/scripts/lib/arm64.sh"
e2e=$root/tests/e2e

echo "== The program cross-built for arm64"
build_preset arm64-app
arm64=$(preset_dir arm64-app)
expect_arm64_program "$arm64/src/app/trov"
write_arm64_wrapper "$arm64/src/app/trov" "$arm64/trov-qemu"

echo "== The same program for this machine"
build_preset native-ref-app
native=$(preset_dir native-ref-app)

saved=$arm64/e2e-saved
rm -rf "$saved"
mkdir -p "$saved"
export TROV_E2E_ARTIFACTS=$arm64/e2e-artifacts
for run in "C.UTF-8 ." "ru_RU.UTF-8 ,"; do
    read -r locale separator <<<"$run"
    for program in "native|$native/src/app/trov" "arm64|$arm64/trov-qemu"; do
        echo "== Calculate and save, $locale, ${program%%|*}"
        TROV_E2E_SAVED=$saved/${program%%|*}-$locale.txt \
            bash "$e2e/calculate_and_save.sh" "${program#*|}" "$locale" "$separator"
    done
    cmp "$saved/native-$locale.txt" "$saved/arm64-$locale.txt" || {
        echo "the arm64 program saved other bytes than the native one ($saved)" >&2
        exit 1
    }
    echo "the arm64 program saved the native program's" \
        "$(stat -c %s "$saved/arm64-$locale.txt") bytes"
done

echo "== Desktop entry and F10, arm64"
id=$(sed -n 's/^TROV_APP_ID:STRING=//p' "$arm64/CMakeCache.txt")
bash "$e2e/desktop_entry_and_f10.sh" "$arm64/trov-qemu" "$arm64/packaging/$id.desktop"
