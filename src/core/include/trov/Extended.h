// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The x87 80-bit extended format: 64-bit significand with explicit integer bit, 15-bit exponent.
// Every +, -, * and / on it rounds to the 64-bit significand, to nearest with ties to even.
//
// Where the processor has an x87 unit (x86 with GCC or Clang, MinGW included), Extended is the
// compiler's long double, computed by that unit while the x87 precision control is set to 64
// bits (the core's entry points see to that). Elsewhere (arm64, for one) it is SoftExtended,
// which gives the same bits with integer arithmetic. Defining TROV_SOFT_EXTENDED selects
// SoftExtended on x86 too. Code that must build with either uses the functions below instead
// of <cmath>:
//
//     trov::Extended v = trov::ReadOperand("1E500");
//     bool big = trov::IsFinite(v) && static_cast<double>(v) == HUGE_VAL;  // true

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <trov/SoftExtended.h>

#if !defined(TROV_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && \
    LDBL_MANT_DIG == 64 && defined(__GNUC__)
#define TROV_EXTENDED_IS_LONG_DOUBLE 1
#else
#define TROV_EXTENDED_IS_LONG_DOUBLE 0
#endif

namespace trov {

#if TROV_EXTENDED_IS_LONG_DOUBLE

using Extended = long double;

inline bool IsNan(Extended v) {
    return std::isnan(v);
}
inline bool IsInf(Extended v) {
    return std::isinf(v);
}
inline bool IsFinite(Extended v) {
    return std::isfinite(v);
}
inline bool SignBit(Extended v) {
    return std::signbit(v);
}
inline Extended Abs(Extended v) {
    return std::fabs(v);
}
// The exponent of the leading bit of a finite value that is not zero (denormals included).
inline int ILogB(Extended v) {
    return std::ilogb(v);
}
// Rounded to an integer with the x87 rounding control: ties to even in the core.
inline Extended RoundToInteger(Extended v) {
    return std::rint(v);
}

// The extended value of the two fields: sign and biased exponent, and the 64-bit significand.
constexpr Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
    struct Fields {
        std::uint64_t significand;
        std::uint16_t signExponent;
        std::uint16_t padding[(sizeof(long double) - 10) / 2];
    };
    return __builtin_bit_cast(long double, (Fields{significand, signExponent, {}}));
}

inline std::uint16_t SignExponentOf(Extended v) {
    std::uint16_t field;
    std::memcpy(&field, reinterpret_cast<const char*>(&v) + 8, sizeof field);
    return field;
}

inline std::uint64_t SignificandOf(Extended v) {
    std::uint64_t field;
    std::memcpy(&field, &v, sizeof field);
    return field;
}

#else

using Extended = SoftExtended;

constexpr Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return SoftExtended::FromBits(signExponent, significand);
}

constexpr std::uint16_t SignExponentOf(Extended v) {
    return v.SignExponent();
}

constexpr std::uint64_t SignificandOf(Extended v) {
    return v.Significand();
}

#endif

inline constexpr Extended kExtendedInfinity = ExtendedFromBits(0x7FFF, 1ull << 63);

}  // namespace trov
