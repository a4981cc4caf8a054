// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "SoftExtendedRounding.h"

#include <algorithm>
#include <bit>

namespace trov::soft {
namespace {

// Whether (m + a little) * 2^e, its leading bit at `lead`, is below the smallest normal value
// once rounded to the format's precision with an unbounded exponent: the x87 unit judges
// underflow after rounding.
bool TinyAfterRounding(Wide m, int e, bool sticky, int lead, const Format& format) {
    if (lead >= format.minExponent) {
        return false;
    }
    // Rounding can raise the leading bit by one place at most, so a value this low cannot reach
    // the smallest normal one.
    if (lead < format.minExponent - 1) {
        return true;
    }
    // Only a leading bit just below minExponent remains, and the value is tiny unless rounding at
    // full precision carries into one more bit. For a double, 2^53 - 1 with its leading bit at
    // -1023 fits in 53 bits and is tiny, although Round delivers the smallest normal value for it.
    const Cut unbounded = RoundAway(m, lead - format.precision + 1 - e, sticky);
    return BitLength(unbounded.kept) <= format.precision;
}

}  // namespace

// m + a little (when sticky) with its lowest `drop` bits rounded away, to nearest, ties to even.
Cut RoundAway(Wide m, int drop, bool sticky) {
    // Nothing is dropped, so sticky only marks the result inexact and cannot change it. The caller
    // must leave room in 128 bits for the left shift.
    if (drop <= 0) {
        return {m << -drop, sticky};
    }
    // m is below 2^128, which is at most half a unit of the result, so it rounds to zero.
    if (drop > 128) {
        return {0, m != 0 || sticky};
    }
    // A drop of exactly 128 is handled apart because shifting by the full width is undefined; m
    // may still exceed half and round up to 1.
    const Wide rest = drop == 128 ? m : m & ((Wide{1} << drop) - 1);
    Wide kept = drop == 128 ? 0 : m >> drop;
    const Wide half = Wide{1} << (drop - 1);
    // Sticky lifts an apparent tie above half. Binary 1010 with two bits dropped keeps 10, as that
    // is even, but becomes 11 when sticky is set.
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
        ++kept;
    }
    return {kept, rest != 0 || sticky};
}

Parts Decode(SoftExtended a) {
    const bool negative = SignBit(a);
    const int biased = a.SignExponent() & kMaxBiased;
    const std::uint64_t m = a.Significand();
    if (biased == kMaxBiased) {
        if ((m & kIntegerBit) == 0) {
            return {Kind::Unsupported, negative, false, 0, m};
        }
        const Kind kind = (m << 1) == 0          ? Kind::Infinity
                          : (m & kQuietBit) != 0 ? Kind::QuietNan
                                                 : Kind::SignalingNan;
        return {kind, negative, false, 0, m};
    }
    if (biased == 0) {
        // Biased exponent 0 uses the scale of biased exponent 1, so the exponent is fixed and not
        // derived from the field.
        return {m == 0 ? Kind::Zero : Kind::Finite, negative, m != 0, kDenormalLsb, m};
    }
    if ((m & kIntegerBit) == 0) {
        return {Kind::Unsupported, negative, false, 0, m};
    }
    return {Kind::Finite, negative, false, biased - kBias - 63, m};
}

// Gives 0 for x = 0.
int BitLength(Wide x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

Rounded Round(bool negative, Wide m, int e, bool sticky, const Format& format, unsigned& flags) {
    const int lead = e + BitLength(m) - 1;
    // For a denormal result the maximum pins the lowest bit, so fewer than `precision` bits
    // survive.
    const int lsb = std::max(lead, format.minExponent) - format.precision + 1;
    Cut cut = RoundAway(m, lsb - e, sticky);
    int resultLsb = lsb;
    if (BitLength(cut.kept) > format.precision) {  // carried up to 2^precision
        // After such a carry the low bit is 0, so the shift loses nothing.
        cut.kept >>= 1;
        ++resultLsb;
    }
    // Underflow needs a loss as well as a tiny value: an exact denormal raises no flag.
    if (cut.inexact) {
        flags |= kFlagInexact;
        if (TinyAfterRounding(m, e, sticky, lead, format)) {
            flags |= kFlagUnderflow;
        }
    }
    // Tested after rounding, so a carry past maxExponent counts too. Overflow sets inexact even
    // where no bits were dropped, as for 2^1024 into a double.
    if (cut.kept != 0 && resultLsb + BitLength(cut.kept) - 1 > format.maxExponent) {
        flags |= kFlagOverflow | kFlagInexact;
        return {negative, true, 0, 0};
    }
    return {negative, false, static_cast<std::uint64_t>(cut.kept), resultLsb};
}

SoftExtended EncodeExtended(const Rounded& r) {
    if (r.infinite) {
        return Infinity(r.negative);
    }
    if (r.m == 0) {
        return Zero(r.negative);
    }
    const int length = BitLength(r.m);
    const int lead = r.lsb + length - 1;
    const std::uint16_t sign = r.negative ? kSignBit : 0;
    if (lead >= -16382) {
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | (lead + kBias)),
                                      r.m << (64 - length));
    }
    // At reduced precision the lowest bit lies above kDenormalLsb: 53 bits give an lsb of -16434,
    // so m moves up by 11.
    return SoftExtended::FromBits(sign, r.m << (r.lsb - kDenormalLsb));
}

}  // namespace trov::soft
