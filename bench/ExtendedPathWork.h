// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The work that ExtendedPathBench times, compiled twice: once against the core as built (the x87
// unit's long double on x86) and once against the core built with the software extended type.

#include <string>
#include <vector>

namespace trov_bench {

struct Timing {
    std::string name;
    double nanoseconds;  // per call, the fastest of a few runs
};

}  // namespace trov_bench

namespace trov {
std::vector<trov_bench::Timing> TimeNumberWork();
}  // namespace trov
