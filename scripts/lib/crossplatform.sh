# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# The cross builds' last check: the program of tests/crossplatform prints every reading,
# formatting and calculation case, and a cross build must print the same bytes as this machine.
# Source it after scripts/lib/presets.sh.

# same_bytes_as_native NAME FOLDER RUNNER: builds the reference on this machine (preset
# native-reference), writes its output to FOLDER/native.txt, has RUNNER write the cross build's
# output to the file it is given (FOLDER/NAME.txt), and fails, showing the first differences,
# unless both hold the same bytes.
same_bytes_as_native() {
    local name=$1 folder=$2 runner=$3
    echo "== The same bytes on $name as on this machine"
    build_preset native-reference trov_crossplatform
    mkdir -p "$folder"
    "$(preset_dir native-reference)/tests/crossplatform/trov_crossplatform" >"$folder/native.txt"
    "$runner" "$folder/$name.txt"
    if ! cmp "$folder/native.txt" "$folder/$name.txt"; then
        diff "$folder/native.txt" "$folder/$name.txt" | head -n 20
        echo "$name and this machine differ (outputs in $folder)" >&2
        return 1
    fi
    echo "$name and this machine agree on $(wc -l <"$folder/native.txt") lines"
}
