#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

# Start-up cost of trov against the floor of any Qt Widgets program (one empty window).
#
# Builds the floor program and the probe (this folder, its own build dir), builds trov in
# Release (preset release) unless a trov executable is given, then starts the two alternately
# on a private Xvfb and prints the medians of the time from exec until the main window is
# mapped and of the peak resident memory, and the ratios trov / floor. For reference it also
# measures the floor window with one text label ("floor+text"): the first text on screen loads
# the font system, which an empty window never does.
#
# Usage: bench/startup/measure.sh [TROV_EXECUTABLE]
#   RUNS=n        measured runs of each program (default 9, at least 7)
#   BUILD_DIR=d   where to build the floor and the probe (default build-startup in the
#                 project root)
# Targets: trov within 1.15 x the floor in time and 1.10 x in memory.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/lib/xvfb.sh
source "$root/scripts/lib/xvfb.sh"
build=${BUILD_DIR:-$root/build-startup}
runs=${RUNS:-9}
((runs >= 7)) || {
    echo "RUNS must be at least 7" >&2
    exit 2
}
readonly kTrovTitle='TROV v1.0 by YELK'
readonly kFloorTitle='TROV start-up floor'
readonly kTimeTarget=1.15 kMemoryTarget=1.10

echo "== Building the floor program and the probe"
cmake -S "$root/bench/startup" -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/tools" -j2 >/dev/null
probe=$build/tools/startup_probe
floor=$build/tools/bare_window

if [[ -n ${1:-} ]]; then
    trov=$(realpath "$1")
else
    echo "== Building trov (Release, preset release)"
    (cd "$root" && cmake --preset release >/dev/null &&
        cmake --build --preset release -j2 --target trov >/dev/null)
    trov=$root/build-release/src/app/trov
fi

make_work_dir startup
# The only wait here is the one for Xvfb.
wait_for_timed_out() { echo "Xvfb did not start" >&2; }
start_xvfb "$work" 1280x1024x24 -noreset

# Both programs run in the same clean environment: a private home, no session bus, no
# Wayland, one locale.
make_private_home "$work"
run() { # run TITLE PROGRAM [ARGUMENTS...]: prints "<ms> <KiB>"
    env -i PATH="$PATH" DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
        LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$probe" "$@" 2>>"$work/programs.log" || {
        echo "a run of $2 failed:" >&2
        cat "$work/programs.log" >&2
        exit 1
    }
}
# The three subjects, each writing its results to a file of its name.
measure() { # measure SUBJECT
    case $1 in
    trov) run "$kTrovTitle" "$trov" ;;
    floor) run "$kFloorTitle" "$floor" ;;
    text) run "$kFloorTitle" "$floor" --text ;;
    esac
}

echo "== Measuring on $display: $runs runs each, in rotating order (one warm-up run each first)"
subjects=(trov floor text)
for subject in "${subjects[@]}"; do
    measure "$subject" >/dev/null
    : >"$work/$subject"
done
for ((i = 0; i < runs; i++)); do
    # The order rotates too, so no program always runs right after the same other one.
    for ((j = 0; j < ${#subjects[@]}; j++)); do
        subject=${subjects[(i + j) % ${#subjects[@]}]}
        measure "$subject" >>"$work/$subject"
    done
done

median() { # median FILE COLUMN
    cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END {
        print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() { # range FILE COLUMN: "min..max"
    cut -d' ' -f"$2" "$1" | sort -g | sed -n '1h;$H;${x;s/\n/../;p}'
}

trov_ms=$(median "$work/trov" 1) floor_ms=$(median "$work/floor" 1)
trov_kb=$(median "$work/trov" 2) floor_kb=$(median "$work/floor" 2)
text_ms=$(median "$work/text" 1) text_kb=$(median "$work/text" 2)
awk -v tm="$trov_ms" -v fm="$floor_ms" -v tk="$trov_kb" -v fk="$floor_kb" \
    -v xm="$text_ms" -v xk="$text_kb" \
    -v tt="$kTimeTarget" -v mt="$kMemoryTarget" -v n="$runs" 'BEGIN {
    printf "\n%-22s %9s %9s %9s %8s %8s %12s\n", "median of " n " runs", "trov", "floor",
        "ratio", "target", "verdict", "floor+text"
    rt = tm / fm; rm = tk / fk
    printf "%-22s %9.1f %9.1f %9.3f %8.2f %-8s %12.1f\n", "exec to map (ms)", tm, fm, rt, tt,
        rt <= tt ? "ok" : "MISSED", xm
    printf "%-22s %9d %9d %9.3f %8.2f %-8s %12d\n", "peak resident (KiB)", tk, fk, rm, mt,
        rm <= mt ? "ok" : "MISSED", xk
    printf "\ntrov / floor+text: time %.3f, memory %.3f\n", tm / xm, tk / xk
}'
printf 'ranges (min..max): time trov %s, floor %s, floor+text %s ms\n' "$(range "$work/trov" 1)" \
    "$(range "$work/floor" 1)" "$(range "$work/text" 1)"
printf '                   memory trov %s, floor %s, floor+text %s KiB\n' \
    "$(range "$work/trov" 2)" "$(range "$work/floor" 2)" "$(range "$work/text" 2)"
