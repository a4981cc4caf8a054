// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// ReadOperand, FormatResult and Calculate with the x87 unit's long double (the core as built on
// x86) and with the software extended type, side by side in one run:
//   build-bench/bench/trov_extended_bench
// Where there is no x87 unit (arm64) both columns are the software type.
//
// The same file makes two programs. trov_extended_bench_soft, against the core built with the
// software extended type, prints its timings one a line ("nanoseconds<TAB>name");
// trov_extended_bench, against the core as built, times its own work, starts the other program
// (TROV_SOFT_BENCH names it) for the second column and prints the table.
#include <cstdio>
#include <string>
#include <vector>

#include <trov/Extended.h>

#include "ExtendedPathWork.h"

namespace {

#ifdef TROV_SOFT_BENCH
// The timings that trov_extended_bench_soft prints, in its order; empty where it failed.
std::vector<trov_bench::Timing> SoftTimings() {
    std::vector<trov_bench::Timing> timings;
    FILE* pipe = popen("\"" TROV_SOFT_BENCH "\"", "r");
    if (pipe == nullptr) {
        return timings;
    }
    double nanoseconds = 0;
    char name[128];
    while (std::fscanf(pipe, "%lf\t%127[^\n]\n", &nanoseconds, name) == 2) {
        timings.push_back({name, nanoseconds});
    }
    return pclose(pipe) == 0 ? timings : std::vector<trov_bench::Timing>{};
}

int PrintSideBySide() {
    const std::vector<trov_bench::Timing> built = trov::TimeNumberWork();
    const std::vector<trov_bench::Timing> soft = SoftTimings();
    if (soft.size() != built.size()) {
        std::fprintf(stderr, "%s gave no timings\n", TROV_SOFT_BENCH);
        return 1;
    }
    const char* builtName = TROV_EXTENDED_IS_LONG_DOUBLE ? "x87 long double" : "as built (soft)";
    std::printf("%-32s %16s %16s %8s\n", "ns per call", builtName, "SoftExtended", "ratio");
    for (std::size_t i = 0; i < built.size(); ++i) {
        std::printf("%-32s %16.1f %16.1f %7.2fx\n", built[i].name.c_str(), built[i].nanoseconds,
                    soft[i].nanoseconds, soft[i].nanoseconds / built[i].nanoseconds);
    }
    return 0;
}
#endif

}  // namespace

int main() {
#ifdef TROV_SOFT_BENCH
    return PrintSideBySide();
#else
    for (const trov_bench::Timing& timing : trov::TimeNumberWork()) {
        std::printf("%.3f\t%s\n", timing.nanoseconds, timing.name.c_str());
    }
    return 0;
#endif
}
