// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The x87 80-bit extended format computed with integers alone, for platforms whose processor
// has no x87 unit. It gives the bits and the exception flags that the x87 unit gives with all
// exceptions masked and rounding to nearest: sign bit, 15-bit exponent with bias 16383, 64-bit
// significand with an explicit integer bit; results rounded to 64, 53 or 24 significant bits,
// ties to even, with the x87 unit's denormal range at each precision; an invalid operation
// gives the "real indefinite" NaN (sign set, exponent all ones, significand 0xC000...0).
//
//     SoftExtended third = SoftExtended(1) / SoftExtended(3);     // rounded to 64 bits
//     unsigned flags = 0;
//     SoftExtended q = SoftDivide(1, 0, Precision::Bits64, flags);  // +inf, kFlagZeroDivide
//     double d = static_cast<double>(third);   // 0x1.5555555555555p-2, rounded to 53 bits

#include <concepts>
#include <cstdint>

namespace trov {

// The x87 exception flags, in the bits of the x87 status word.
inline constexpr unsigned kFlagInvalid = 0x01;
inline constexpr unsigned kFlagDenormal = 0x02;
inline constexpr unsigned kFlagZeroDivide = 0x04;
inline constexpr unsigned kFlagOverflow = 0x08;
inline constexpr unsigned kFlagUnderflow = 0x10;
inline constexpr unsigned kFlagInexact = 0x20;

// The significant bits that an operation keeps: the x87 precision control.
enum class Precision { Bits24 = 24, Bits53 = 53, Bits64 = 64 };

class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0
    template <std::integral T>
    constexpr SoftExtended(T value) : SoftExtended(FromInteger(value < 0, Magnitude(value))) {}
    // Exact: every double is an extended value.
    SoftExtended(double value);
    // Rounded to 64 bits (to nearest, ties to even) where long double holds more.
    SoftExtended(long double value);

    // The value of the two fields: sign and biased exponent, and the significand.
    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended value;
        value.signExponent_ = signExponent;
        value.significand_ = significand;
        return value;
    }
    constexpr std::uint16_t SignExponent() const { return signExponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    // Rounded to a double, to nearest with ties to even (infinite beyond the double range).
    explicit operator double() const;
    // A non-negative integral value below 2^64; the integral part of others that fit, else 0.
    explicit operator std::uint64_t() const;

    constexpr SoftExtended operator-() const {
        return FromBits(static_cast<std::uint16_t>(signExponent_ ^ 0x8000u), significand_);
    }
    SoftExtended& operator+=(SoftExtended other) { return *this = *this + other; }
    SoftExtended& operator-=(SoftExtended other) { return *this = *this - other; }
    SoftExtended& operator*=(SoftExtended other) { return *this = *this * other; }
    SoftExtended& operator/=(SoftExtended other) { return *this = *this / other; }

    // Each rounded to 64 bits, to nearest with ties to even; the flags are dropped.
    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);

    // IEEE comparisons: a NaN is unordered (every comparison false but !=), -0 == +0.
    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

private:
    template <std::integral T>
    static constexpr std::uint64_t Magnitude(T value) {
        if constexpr (std::signed_integral<T>) {
            const auto bits = static_cast<std::uint64_t>(static_cast<long long>(value));
            return value < 0 ? ~bits + 1 : bits;
        } else {
            return static_cast<std::uint64_t>(value);
        }
    }
    static constexpr SoftExtended FromInteger(bool negative, std::uint64_t magnitude) {
        if (magnitude == 0) {
            return FromBits(negative ? 0x8000 : 0, 0);
        }
        int lead = 63;
        while ((magnitude >> lead) == 0) {
            --lead;
        }
        const auto exponent = static_cast<std::uint16_t>(16383 + lead);
        return FromBits(static_cast<std::uint16_t>(exponent | (negative ? 0x8000u : 0u)),
                        magnitude << (63 - lead));
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

// The four operations and the store to a double, as the x87 unit does them with every
// exception masked, precision control `precision` and rounding to nearest. The exception flags
// that the operation raises are added to `flags`.
SoftExtended SoftAdd(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags);
SoftExtended SoftSubtract(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags);
SoftExtended SoftMultiply(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags);
SoftExtended SoftDivide(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags);
double SoftToDouble(SoftExtended a, unsigned& flags);
// Rounded to an integer, ties to even (what the x87 unit's frndint does under rounding to
// nearest); kFlagInexact when that changed it.
SoftExtended SoftRoundToInteger(SoftExtended a, unsigned& flags);

// Classification and the small helpers the number code needs, named as in <cmath>.
bool IsNan(SoftExtended a);
bool IsInf(SoftExtended a);
bool IsFinite(SoftExtended a);
constexpr bool SignBit(SoftExtended a) {
    return (a.SignExponent() & 0x8000u) != 0;
}
constexpr SoftExtended Abs(SoftExtended a) {
    return SoftExtended::FromBits(static_cast<std::uint16_t>(a.SignExponent() & 0x7FFFu),
                                  a.Significand());
}
// The exponent of the leading bit of a finite value that is not zero (denormals included).
int ILogB(SoftExtended a);
SoftExtended RoundToInteger(SoftExtended a);

}  // namespace trov
