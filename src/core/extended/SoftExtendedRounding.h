// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The inner parts of SoftExtended: taking an extended value apart, rounding an exact result
// into a format, and putting it together again.

#include <cstdint>

#include <trov/SoftExtended.h>

namespace trov::soft {

using Wide = unsigned __int128;

inline constexpr std::uint64_t kIntegerBit = 1ull << 63;
inline constexpr std::uint64_t kQuietBit = 1ull << 62;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kMaxBiased = 0x7FFF;
inline constexpr int kBias = 16383;
// The exponent of the lowest significand bit of a denormal (and of the smallest normal) value.
inline constexpr int kDenormalLsb = -16445;

// Where rounding ends for a result: its significant bits and the exponents of its smallest
// and largest normal leading bit. Below the smallest one the result is denormal, its lowest bit
// fixed at minExponent - precision + 1: for the x87 unit at reduced precision too.
struct Format {
    int precision;
    int minExponent;
    int maxExponent;
};

inline constexpr Format kDoubleFormat{53, -1022, 1023};

inline Format ExtendedFormat(Precision precision) {
    return {static_cast<int>(precision), -16382, 16383};
}

enum class Kind { Zero, Finite, Infinity, QuietNan, SignalingNan, Unsupported };

// An operand taken apart: a finite value is m * 2^exponent; `denormal` for a finite value with
// the biased exponent 0.
struct Parts {
    Kind kind;
    bool negative;
    bool denormal;
    int exponent;
    std::uint64_t m;
};

Parts Decode(SoftExtended a);

inline constexpr SoftExtended kIndefinite = SoftExtended::FromBits(0xFFFF, 0xC000000000000000ull);

inline SoftExtended Infinity(bool negative) {
    return SoftExtended::FromBits(negative ? 0xFFFF : kMaxBiased, kIntegerBit);
}

inline SoftExtended Zero(bool negative) {
    return SoftExtended::FromBits(negative ? kSignBit : 0, 0);
}

int BitLength(Wide x);

// m with its lowest bits dropped, and whether that lost anything.
struct Cut {
    Wide kept;
    bool inexact;
};

// m + a little (when sticky) with its lowest `drop` bits rounded away, to nearest, ties to even.
Cut RoundAway(Wide m, int drop, bool sticky);

// A rounded magnitude m * 2^lsb (zero when m is 0), or an infinity.
struct Rounded {
    bool negative;
    bool infinite;
    std::uint64_t m;
    int lsb;
};

// (m + a little, when sticky) * 2^e, m not zero, rounded into `format` to nearest with ties to
// even; adds the inexact, underflow and overflow flags that this raises.
Rounded Round(bool negative, Wide m, int e, bool sticky, const Format& format, unsigned& flags);

SoftExtended EncodeExtended(const Rounded& r);

inline SoftExtended RoundExtended(bool negative, Wide m, int e, bool sticky, Precision precision,
                                  unsigned& flags) {
    return EncodeExtended(Round(negative, m, e, sticky, ExtendedFormat(precision), flags));
}

}  // namespace trov::soft
