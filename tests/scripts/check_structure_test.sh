#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Runs scripts/check-structure.sh on small made-up trees, one per way the check can go, and
# checks its exit status and the line that says why: a failed check fails whether clang-tidy is
# there or not, a build folder that does not belong to the tree fails, and clang-tidy's own
# errors are shown and fail. Usage: check_structure_test.sh SOURCE_ROOT
set -uo pipefail
source_root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/trov-structure-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)

# The interpreter itself, found once: `python3` on the PATH may be a slow wrapper that needs
# the PATH.
python_bin=$work/python-bin
mkdir -p "$python_bin"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$python_bin/python3"
PATH=$python_bin:$PATH

# A PATH with every tool the script uses but clang-tidy.
no_tidy_bin=$work/no-tidy-bin
mkdir -p "$no_tidy_bin"
for tool in bash python3 find wc awk sort nproc xargs dirname grep tail cat env; do
    ln -s "$(command -v "$tool")" "$no_tidy_bin/$tool"
done

# A tree of two modules, a.h/a.cpp in src/core and b.h/b.cpp in src/app (b uses a), with the
# script in it, and a build folder whose compile_commands.json compiles both units.
make_tree() {
    tree=$work/$1/tree build=$work/$1/build
    mkdir -p "$tree/scripts/lib" "$tree/src/core" "$tree/src/app" "$build"
    cp "$source_root/scripts/check-structure.sh" "$tree/scripts/"
    cp "$source_root/scripts/lib/include_cycles.py" "$tree/scripts/lib/"
    printf '#pragma once\nint A();\n' >"$tree/src/core/a.h"
    printf '#include "a.h"\nint A() {\n    return 1;\n}\n' >"$tree/src/core/a.cpp"
    printf '#pragma once\nint B();\n' >"$tree/src/app/b.h"
    printf '#include "b.h"\n#include "../core/a.h"\nint B() {\n    return A();\n}\n' \
        >"$tree/src/app/b.cpp"
    write_commands "$tree/src/core/a.cpp" "$tree/src/app/b.cpp"
}

write_commands() {
    python3 - "$build" "$@" >"$build/compile_commands.json" <<'PY'
import json, sys
build, files = sys.argv[1], sys.argv[2:]
print(json.dumps([{'directory': build, 'file': f, 'command': f'c++ -std=c++20 -c {f}'}
                  for f in files]))
PY
}

# The ways a tree can go wrong, each applied to a fresh tree.
clean() { :; }
include_cycle() { printf '#pragma once\n#include "../app/b.h"\nint A();\n' >"$tree/src/core/a.h"; }
long_file() { for i in $(seq 1 401); do echo "// line $i"; done >>"$tree/src/core/a.h"; }
long_function() {
    {
        echo 'int Long() {'
        echo '    int x = 0;'
        for i in $(seq 1 45); do echo "    x += $i;"; done
        echo '    return x;'
        echo '}'
    } >>"$tree/src/core/a.cpp"
}
unit_that_does_not_compile() { echo 'int Broken() { return undeclared_name; }' >>"$tree/src/app/b.cpp"; }
build_of_another_tree() { write_commands "/elsewhere/src/core/a.cpp" "/elsewhere/src/app/b.cpp"; }
build_of_an_older_tree() { rm "$tree/src/app/b.cpp" "$tree/src/app/b.h"; }
no_compile_commands() { rm "$build/compile_commands.json"; }
empty_compile_commands() { echo '[]' >"$build/compile_commands.json"; }

# case | clang-tidy (with/without) | expected status | a line the output must hold
cases=(
    "clean|with|0|structure OK"
    "clean|without|77|SKIP: clang-tidy is not installed"
    "include_cycle|without|1|include cycle: src/app/b -> src/core/a -> src/app/b"
    "include_cycle|with|1|1 structure check(s) failed"
    "long_file|without|1|src/core/a.h: 403 lines"
    "long_function|with|1|src/core/a.cpp:5 'Long': 48 lines"
    "unit_that_does_not_compile|with|1|use of undeclared identifier 'undeclared_name'"
    "build_of_another_tree|with|1|not a build of this tree"
    "build_of_an_older_tree|with|1|FAIL: the build compiles src/app/b.cpp, which the tree lacks"
    "no_compile_commands|with|1|compile_commands.json is missing"
    "empty_compile_commands|with|1|not a build of this tree"
)

failures=0 skipped=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name with_tidy expected_status expected_line <<<"$entry"
    label="$name ($with_tidy clang-tidy)"
    if [[ $with_tidy == with && -z $tidy ]]; then
        echo "SKIP: $label: clang-tidy is not installed"
        skipped=$((skipped + 1))
        continue
    fi
    make_tree "${name}_$with_tidy"
    "$name"
    path=$PATH
    [[ $with_tidy == without ]] && path=$no_tidy_bin
    output=$(PATH=$path bash "$tree/scripts/check-structure.sh" "$build" 2>&1)
    status=$?
    if [[ $status != "$expected_status" ]] || ! grep -qF -- "$expected_line" <<<"$output"; then
        echo "FAIL: $label: status $status (expected $expected_status), output:"
        sed 's/^/    /' <<<"$output"
        echo "    expected a line holding: $expected_line"
        failures=$((failures + 1))
    else
        echo "ok: $label: status $status, \"$expected_line\""
    fi
done

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
if ((skipped > 0)); then
    echo "clang-tidy is missing: only the cases without it ran"
    exit 77
fi
echo "all cases passed"
