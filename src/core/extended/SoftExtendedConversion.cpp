// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// SoftExtended's conversions, comparisons and classification.
#include <trov/SoftExtended.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstring>

#include <trov/detail/BitCast.h>

#include "SoftExtendedRounding.h"

namespace trov {
namespace {

using namespace soft;

// The 52 fraction bits a double stores. The leading 1 of a normal double is implied, while an
// extended value holds it as kIntegerBit, so it is masked off on encoding and added on decoding.
constexpr std::uint64_t kDoubleFraction = (1ull << 52) - 1;
constexpr std::uint64_t kDoubleQuietNan = 0xFFF8000000000000ull;

// Packs a value that Round has already fitted to kDoubleFormat; the shifts below rely on m having
// at most 53 bits and lsb being at least -1074.
double EncodeDouble(const Rounded& r) {
    const std::uint64_t sign = r.negative ? 1ull << 63 : 0;
    if (r.infinite) {
        return BitCast<double>(sign | (0x7FFull << 52));
    }
    if (r.m == 0) {
        return BitCast<double>(sign);
    }
    const int length = BitLength(r.m);
    const int lead = r.lsb + length - 1;
    if (lead >= kDoubleFormat.minExponent) {
        const auto biased = static_cast<std::uint64_t>(lead + 1023);
        // Shifting by 53 - length puts the leading bit at bit 52, where the mask drops it. With m
        // = 3 and lsb = 0, length is 2, lead is 1, biased is 1024 and only bit 51 stays: 1.5 * 2.
        return BitCast<double>(sign | (biased << 52) | ((r.m << (53 - length)) & kDoubleFraction));
    }
    // A denormal double has exponent field 0 and counts units of 2^-1074. A value that rounding
    // carried up to 2^-1022 has already taken the branch above.
    return BitCast<double>(sign | (r.m << (r.lsb + 1074)));
}

// Magnitudes of values that are not NaN compare as the pair (biased exponent, significand).
bool MagnitudeBelow(SoftExtended a, SoftExtended b) {
    const int ea = a.SignExponent() & kMaxBiased;
    const int eb = b.SignExponent() & kMaxBiased;
    return ea != eb ? ea < eb : a.Significand() < b.Significand();
}

// True for both signs of zero. The significand must be checked too, since denormals share the
// biased exponent 0.
bool IsZero(SoftExtended a) {
    return (a.SignExponent() & kMaxBiased) == 0 && a.Significand() == 0;
}

#if LDBL_MANT_DIG == 113
// An IEEE binary128 value rounded to 64 bits: same exponent range, 113-bit significand.
SoftExtended FromQuadruple(long double value) {
    Wide bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 127) != 0;
    const int biased = static_cast<int>((bits >> 112) & kMaxBiased);
    const Wide fraction = bits & ((Wide{1} << 112) - 1);
    const auto sign = static_cast<std::uint16_t>(negative ? kSignBit : 0);
    if (biased == kMaxBiased) {
        const std::uint64_t top = static_cast<std::uint64_t>(fraction >> 49);
        // A NaN whose payload sits wholly in the 49 dropped bits would turn into an infinity; the
        // quiet bit keeps it a NaN.
        const std::uint64_t nan = fraction != 0 && top == 0 ? kQuietBit : 0;
        return SoftExtended::FromBits(sign | kMaxBiased, kIntegerBit | top | nan);
    }
    if (biased == 0 && fraction == 0) {
        return Zero(negative);
    }
    const Wide m = biased != 0 ? fraction | (Wide{1} << 112) : fraction;
    // The exponent of the lowest of the 113 bits: 1.0 has biased 16383 and m = 2^112, so e is
    // -112. Denormals use the scale of biased exponent 1, without the implied bit.
    const int e = (biased != 0 ? biased : 1) - kBias - 112;
    unsigned flags = 0;
    return RoundExtended(negative, m, e, false, Precision::Bits64, flags);
}
#endif

}  // namespace

// Always exact, since 53 bits and the double's exponent range both fit; nothing is rounded and no
// flag can arise.
SoftExtended::SoftExtended(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 63) != 0 ? kSignBit : 0);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFraction;
    if (biased == 0x7FF) {
        *this = FromBits(sign | kMaxBiased, kIntegerBit | (fraction << 11));
    } else if (biased != 0) {
        *this = FromBits(static_cast<std::uint16_t>(sign | (biased - 1023 + kBias)),
                         kIntegerBit | (fraction << 11));
    } else if (fraction != 0) {
        // A denormal double becomes a normal extended value. For fraction 1, lead is 0, the biased
        // exponent is -1074 + 16383 = 15309 and the significand is 1 shifted up by 63.
        const int lead = 63 - std::countl_zero(fraction);  // 2^(lead - 1074)
        *this = FromBits(static_cast<std::uint16_t>(sign | (lead - 1074 + kBias)),
                         fraction << (63 - lead));
    } else {
        *this = FromBits(sign, 0);
    }
}

SoftExtended::SoftExtended(long double value) {
#if LDBL_MANT_DIG == 64
    // The x87 layout holds the significand in the first 8 bytes, then sign and exponent; the
    // padding after them is not read.
    std::memcpy(&significand_, &value, sizeof significand_);
    std::memcpy(&signExponent_, reinterpret_cast<const char*>(&value) + sizeof significand_,
                sizeof signExponent_);
#elif LDBL_MANT_DIG == 113
    *this = FromQuadruple(value);
#else
    *this = SoftExtended(static_cast<double>(value));
#endif
}

// Special kinds are built directly; only finite values go through Round. Flags are added to what
// the caller passes in, never cleared.
double SoftToDouble(SoftExtended a, unsigned& flags) {
    const Parts p = Decode(a);
    const std::uint64_t sign = p.negative ? 1ull << 63 : 0;
    switch (p.kind) {
        case Kind::Unsupported:
            flags |= kFlagInvalid;
            return BitCast<double>(kDoubleQuietNan);
        case Kind::SignalingNan:
        case Kind::QuietNan:
            if (p.kind == Kind::SignalingNan) {
                flags |= kFlagInvalid;
            }
            // Shifting by 11 moves the extended quiet bit 62 to bit 51. Setting bit 51 in any case
            // quiets a signaling NaN and keeps the fraction from becoming 0, which would mean
            // infinity.
            return BitCast<double>(sign | (0x7FFull << 52) | (1ull << 51) |
                                   ((p.m >> 11) & kDoubleFraction));
        case Kind::Infinity:
            return BitCast<double>(sign | (0x7FFull << 52));
        case Kind::Zero:
            return BitCast<double>(sign);
        case Kind::Finite:
            break;
    }
    // Storing a denormal extended value raises no denormal-operand flag.
    return EncodeDouble(Round(p.negative, p.m, p.exponent, false, kDoubleFormat, flags));
}

SoftExtended::operator double() const {
    unsigned flags = 0;
    return SoftToDouble(*this, flags);
}

// Truncates toward zero. Negative values, NaNs, infinities and values of 2^64 or more give 0.
SoftExtended::operator std::uint64_t() const {
    const Parts p = Decode(*this);
    if (p.kind != Kind::Finite || p.negative) {
        return 0;
    }
    if (p.exponent >= 0) {
        // The exponent plus the bit length of m must not exceed 64. As m is not zero, this also
        // keeps the shift count below 64.
        return p.exponent + 64 - std::countl_zero(p.m) <= 64 ? p.m << p.exponent : 0;
    }
    // A shift by 64 or more is undefined, and such a value is below 1 anyway. For 2.5, m is 5 *
    // 2^61 and the exponent -62, which leaves 2.
    return p.exponent <= -64 ? 0 : p.m >> -p.exponent;
}

SoftExtended SoftRoundToInteger(SoftExtended a, unsigned& flags) {
    const Parts p = Decode(a);
    if (p.kind == Kind::SignalingNan) {
        flags |= kFlagInvalid;
        return SoftExtended::FromBits(a.SignExponent(), a.Significand() | kQuietBit);
    }
    if (p.kind == Kind::Unsupported) {
        flags |= kFlagInvalid;
        return kIndefinite;
    }
    if (p.kind != Kind::Finite || p.exponent >= 0) {
        return a;  // infinities, quiet NaNs and zeros stay, and so do integers
    }
    if (p.denormal) {
        flags |= kFlagDenormal;
    }
    // Drops the bits below the binary point, ties to even: 2.5 gives 2 and 3.5 gives 4, both
    // inexact.
    const Cut cut = RoundAway(p.m, -p.exponent, false);
    if (cut.inexact) {
        flags |= kFlagInexact;
    }
    // At least one bit was dropped, so the kept part fits in 64 bits even after a carry.
    const SoftExtended magnitude(static_cast<std::uint64_t>(cut.kept));
    return p.negative ? -magnitude : magnitude;
}

SoftExtended RoundToInteger(SoftExtended a) {
    unsigned flags = 0;
    return SoftRoundToInteger(a, flags);
}

// The shift discards the integer bit, which is all that an infinity has set in its significand.
bool IsNan(SoftExtended a) {
    return (a.SignExponent() & kMaxBiased) == kMaxBiased && (a.Significand() << 1) != 0;
}

bool IsInf(SoftExtended a) {
    return (a.SignExponent() & kMaxBiased) == kMaxBiased && a.Significand() == kIntegerBit;
}

bool IsFinite(SoftExtended a) {
    return (a.SignExponent() & kMaxBiased) != kMaxBiased;
}

// The exponent of the leading bit. For 1.0, m is 2^63 and the exponent -63, giving 0; for
// denormals the leading zeros are subtracted.
int ILogB(SoftExtended a) {
    const Parts p = Decode(a);
    if (p.kind == Kind::Zero) {
        return INT_MIN;
    }
    if (p.kind != Kind::Finite) {
        return INT_MAX;
    }
    return p.exponent + 63 - std::countl_zero(p.m);
}

bool operator==(SoftExtended a, SoftExtended b) {
    if (IsNan(a) || IsNan(b)) {
        return false;
    }
    if (IsZero(a) && IsZero(b)) {
        return true;
    }
    // With NaNs and pairs of zeros gone, equality is that of the encodings.
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

bool operator<(SoftExtended a, SoftExtended b) {
    if (IsNan(a) || IsNan(b) || (IsZero(a) && IsZero(b))) {
        return false;
    }
    if (SignBit(a) != SignBit(b)) {
        return SignBit(a);
    }
    // Between two negative values the larger magnitude is the lesser: -3 < -2 because 2 is below
    // 3.
    return SignBit(a) ? MagnitudeBelow(b, a) : MagnitudeBelow(a, b);
}

}  // namespace trov
