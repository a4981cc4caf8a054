#pragma once

#include <cfloat>

namespace trov {

// The x87 80-bit extended format: 64-bit significand with explicit integer bit, 15-bit exponent.
// Every +, -, * and / on it rounds to the 64-bit significand, to nearest with ties to even,
// while the x87 precision control is set to 64 bits (the core's entry points see to that).
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");

}  // namespace trov
