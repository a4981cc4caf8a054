// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// ReadOperand, FormatResult and Calculate with the x87 unit's long double (the core as built on
// x86) and with the software extended type, side by side in one run:
//   build/bench/trov_extended_bench
// Where there is no x87 unit (arm64) both columns are the software type.
#include <cstdio>
#include <vector>

#include <trov/Extended.h>

#include "ExtendedPathWork.h"

int main() {
    const std::vector<trov_bench::Timing> built = trov::TimeNumberWork();
    const std::vector<trov_bench::Timing> soft = trov_soft::TimeNumberWork();
    const char* builtName = TROV_EXTENDED_IS_LONG_DOUBLE ? "x87 long double" : "as built (soft)";
    std::printf("%-32s %16s %16s %8s\n", "ns per call", builtName, "SoftExtended", "ratio");
    for (std::size_t i = 0; i < built.size(); ++i) {
        std::printf("%-32s %16.1f %16.1f %7.2fx\n", built[i].name.c_str(), built[i].nanoseconds,
                    soft[i].nanoseconds, soft[i].nanoseconds / built[i].nanoseconds);
    }
    return 0;
}
