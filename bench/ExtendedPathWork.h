// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The work that ExtendedPathBench times, compiled twice: once against the core as built (trov,
// the x87 unit's long double on x86) and once against a copy of the number code built with the
// software extended type in the namespace trov_soft.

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

namespace trov_soft {
std::vector<trov_bench::Timing> TimeNumberWork();
}  // namespace trov_soft
