// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>

#include <trov/Extended.h>

namespace trov {

// The value of n * 10^k, rounded once to a 64-bit significand (to nearest, ties to even), for
// n below 10^18 and k from -19 to 19: exactly what ScaleByPowerOfTen(n, k) gives for such a
// number, since 10^|k| is then exact and scaling by it is one rounded multiplication or division.
// It is found with integer arithmetic alone, so it needs no floating-point environment and leaves
// no flag behind. Nothing for any other n or k.
std::optional<Extended> ExactScaledDecimal(std::uint64_t n, int k, bool negative);

}  // namespace trov
