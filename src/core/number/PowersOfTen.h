// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Scaling by a power of ten, for code that already runs with the x87 precision control at 64
// bits and rounding to nearest (inside an ExtendedPrecisionScope).

#include <trov/Extended.h>

namespace trov {

// Scaling by 10^k with |k| at or beyond this gives infinity or zero outright.
inline constexpr int kScaleLimit = 5120;

// v * 10^k exactly as ScaleByPowerOfTen (NumberText.h) describes it, in the caller's
// floating-point environment.
Extended TimesPowerOfTen(Extended v, int k);

}  // namespace trov
