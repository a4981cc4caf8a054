#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Checks that every source file of the checkout names the project's licence in an SPDX line
# near its top (SPDX-License-Identifier: MIT, with SPDX-FileCopyrightText) and lists each one
# that does not. Source files are the tracked C++, CMake, shell, Python, NSIS, Qt resource,
# manifest, template and tool-setting files; the zip's README.txt.in is text shown to users,
# and images, JSON, Markdown and data files carry no such line.
# Usage: check-spdx.sh [SOURCE_ROOT]   (exits 77, skipped, outside a git checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIP: $root is not a git checkout; the check lists its files with git ls-files"
    exit 77
fi

missing=()
while IFS= read -r file; do
    [[ -f $root/$file ]] || continue
    if ! head -n 5 "$root/$file" | grep -q 'SPDX-License-Identifier: MIT' ||
        ! head -n 5 "$root/$file" | grep -q 'SPDX-FileCopyrightText: '; then
        missing+=("$file")
    fi
done < <(git -C "$root" ls-files -- '*.cpp' '*.h' '*.inc' '*.rc' '*.cmake' '*CMakeLists.txt' \
    '*.sh' '*.py' '*.nsi' '*.in' '*.qrc' '*.manifest' '*.dict' '.ci/run' '.clang-format' \
    '.gitignore' ':!:*/README.txt.in')

if ((${#missing[@]} > 0)); then
    echo "Without an SPDX licence line in their first five lines:"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "Every source file names its licence (SPDX-License-Identifier: MIT)."
