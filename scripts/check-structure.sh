#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Rerunnable evidence of the shape of the sources:
#   1. no include cycle among the modules of src/app and src/core (scripts/lib/include_cycles.py
#      says what a module is);
#   2. no file in src/ over 400 lines;
#   3. no function in src/ over 40 lines, as clang-tidy's readability-function-size counts
#      them (the lines from the opening to the closing brace, blank and comment lines included).
# Usage: check-structure.sh [BUILD_DIR]
# BUILD_DIR (default: build-default, the preset default's folder) holds the compile_commands.json
# that clang-tidy needs; it must be a build of this tree. Prints every offender and exits 1 when
# a check failed or could not be run (a unit clang-tidy cannot read, a build of another tree or
# of none of src/). Exits 77 (a skip under ctest) only when the first two checks passed and
# clang-tidy is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-default}
max_file_lines=400
max_function_lines=40
jobs=$(nproc)
failures=0

echo "== include cycles among the modules of src/app and src/core"
python3 "$root/scripts/lib/include_cycles.py" "$root" src/app src/core || failures=$((failures + 1))

echo "== files in src/ over $max_file_lines lines"
long_files=$(cd "$root" && find src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.in' \) \
    -exec wc -l {} + | awk -v max="$max_file_lines" '$2 != "total" && $1 > max {print $2 ": " $1 " lines"}' | sort)
if [[ -n $long_files ]]; then
    echo "$long_files"
    failures=$((failures + 1))
else
    echo "none"
fi

echo "== functions in src/ over $max_function_lines lines"
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [[ -z $tidy ]]; then
    if ((failures > 0)); then
        echo "not run: clang-tidy is not installed (scripts/install-deps.sh installs it)"
        echo "$failures structure check(s) failed"
        exit 1
    fi
    echo "SKIP: clang-tidy is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
if [[ ! -f $build/compile_commands.json ]]; then
    echo "FAIL: $build/compile_commands.json is missing; configure the build first"
    exit 1
fi
# The translation units of src/ that the build compiles, each once; a unit the build names but
# the tree lacks means the build is of another state of the tree.
mapfile -t units < <(python3 - "$build/compile_commands.json" "$root/src/" <<'PY'
import json, os, sys
entries = json.load(open(sys.argv[1]))
files = {os.path.normpath(os.path.join(e.get('directory', ''), e['file'])) for e in entries}
sys.stdout.write(''.join(f + '\n' for f in sorted(files) if f.startswith(sys.argv[2])))
PY
)
if ((${#units[@]} == 0)); then
    echo "FAIL: $build/compile_commands.json compiles no file of $root/src/: not a build of this tree"
    exit 1
fi
missing=()
for unit in "${units[@]}"; do
    [[ -f $unit ]] || missing+=("${unit#"$root/"}")
done
if ((${#missing[@]} > 0)); then
    printf 'FAIL: the build compiles %s, which the tree lacks; configure the build again\n' \
        "${missing[@]}"
    exit 1
fi
# Sources of the tree that this build does not compile (another system's, say) go unchecked.
unchecked=$(cd "$root" && find src -name '*.cpp' | sort | while IFS= read -r file; do
    printf '%s\n' "${units[@]}" | grep -qxF -- "$root/$file" || echo "$file"
done)
if [[ -n $unchecked ]]; then
    echo "not compiled by this build, so not checked:" $unchecked
fi
config="{Checks: '-*,readability-function-size', CheckOptions: [{key: readability-function-size.LineThreshold, value: $max_function_lines}]}"
tidy_status=0
report=$(printf '%s\0' "${units[@]}" |
    xargs -0 -n 2 -P "$jobs" "$tidy" -p "$build" --quiet --config="$config" \
        --header-filter="^$root/src/" --extra-arg=-Wno-unknown-warning-option 2>&1) ||
    tidy_status=$?
# Each finding is a warning that names the function and a note that gives its size; a header's
# functions come once per unit that includes it.
long_functions=$(awk -v root="$root/" '
    /warning: function .* exceeds recommended size/ {
        split($0, at, ":"); file = at[1]; sub(root, "", file)
        match($0, /function .[^ ]+. exceeds/); name = substr($0, RSTART + 9, RLENGTH - 17)
        where = file ":" at[2] " " name
        next
    }
    /note: [0-9]+ lines including/ && where != "" {
        match($0, /[0-9]+ lines/); print where ": " substr($0, RSTART, RLENGTH); where = ""
    }' <<<"$report" | sort -u)
if ((tidy_status != 0)); then
    # A unit that clang-tidy could not read was not checked: its errors, and the failure.
    grep -E 'error:|Error |Found compiler error' <<<"$report" || printf '%s\n' "$report" | tail -n 20
    echo "FAIL: clang-tidy failed (status $tidy_status); the units above were not checked"
    failures=$((failures + 1))
fi
if [[ -n $long_functions ]]; then
    echo "$long_functions"
    failures=$((failures + 1))
elif ((tidy_status == 0)); then
    echo "none (${#units[@]} translation units)"
fi

if ((failures > 0)); then
    echo "$failures structure check(s) failed"
    exit 1
fi
echo "structure OK"
