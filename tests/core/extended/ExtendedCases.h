// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Operands for checking extended arithmetic bit for bit: random values and values aimed at the
// edges (overflow, the denormal boundary, cancellation, ties), the same sequence on every
// platform. std::mt19937_64 is defined to the bit by the standard; only its raw output is used,
// never a distribution, whose results the standard leaves to each library, and never two draws
// in one call's arguments, whose order each compiler chooses.

#include <cstdint>
#include <random>

#include <trov/SoftExtended.h>

namespace trov {

// The operations checked; Store is the rounding to a double, Integer the rounding to an integer.
enum class Operation { Add, Subtract, Multiply, Divide, Store, Integer };

struct OperandPair {
    SoftExtended a;
    SoftExtended b;
};

class ExtendedCases {
public:
    explicit ExtendedCases(std::uint64_t seed) : random_(seed) {}

    // The operands of case `index` of a block of `operation`: a third ordinary doubles, a third
    // the whole extended range with its special values, a third aimed at an edge.
    OperandPair Next(Operation operation, std::uint64_t index) {
        switch (index % 3) {
            case 0:
                return {Ordinary(), Ordinary()};
            case 1:
                return {Wide(), Wide()};
            default:
                return Edge(operation);
        }
    }

private:
    static SoftExtended Make(bool negative, int biased, std::uint64_t significand) {
        return SoftExtended::FromBits(
            static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biased & 0x7FFF)), significand);
    }

    std::uint64_t Bits() { return random_(); }
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool Coin() { return (random_() & 1) != 0; }

    // A finite double, any of them.
    SoftExtended Ordinary() {
        for (;;) {
            const std::uint64_t bits = Bits();
            if (((bits >> 52) & 0x7FF) != 0x7FF) {
                double value;
                static_assert(sizeof value == sizeof bits);
                __builtin_memcpy(&value, &bits, sizeof value);
                return SoftExtended(value);
            }
        }
    }

    // A significand whose low bits are often those of a tie or of a carry at 24, 53 or 64 bits.
    std::uint64_t Significand() {
        std::uint64_t m = Bits() | (1ull << 63);
        switch (Below(8)) {
            case 0:
                return (m & ~((1ull << 40) - 1)) | (1ull << 39);  // a tie at 24 bits
            case 1:
                return (m & ~((1ull << 11) - 1)) | (1ull << 10);  // a tie at 53 bits
            case 2:
                return m | ((1ull << 40) - 1);  // a carry at 24 bits
            case 3:
                return m | ((1ull << 11) - 1);  // a carry at 53 bits
            case 4:
                return ~0ull;
            case 5:
                return (1ull << 63) | (Bits() & 0xFF);
            default:
                return m;
        }
    }

    // Any extended value: mostly normal ones of any exponent, then denormals, zeros,
    // infinities, the largest and smallest values, and NaNs.
    SoftExtended Wide() {
        const bool negative = Coin();
        switch (Below(40)) {
            case 0:
                return Make(negative, 0, 0);
            case 1:
                return Make(negative, 0x7FFF, 1ull << 63);
            case 2:
                return Make(negative, 0x7FFF, (3ull << 62) | (Bits() >> 2));  // quiet NaN
            case 3:
                return Make(negative, 0x7FFF, (1ull << 63) | (Bits() >> 2) | 1);  // signaling
            case 4:
                return Make(true, 0x7FFF, 3ull << 62);  // real indefinite
            case 5:
            case 6:
            case 7:
                return Make(negative, 0, Bits() >> (1 + Below(63)));  // denormal
            case 8:
                return Make(negative, 0x7FFE, ~0ull);
            case 9:
                return Make(negative, 1, 1ull << 63);
            default: {
                const int biased = 1 + Below(0x7FFE);
                return Make(negative, biased, Significand());
            }
        }
    }

    // A pair whose result lies at an edge for this operation.
    OperandPair Edge(Operation operation) {
        switch (Below(4)) {
            case 0: {
                const int product = 16383 + 16383 - 2 + Below(5);
                return Extremes(operation, product, 32766 - 2 + Below(5));
            }
            case 1: {
                const int product = 1 + 16383 - 70 + Below(80);
                return Extremes(operation, product, 1 - 70 + Below(80));
            }
            case 2:
                return Cancelling();
            default:
                return DoubleEdge();
        }
    }

    // Operands whose product (sum of the biased exponents about `productTarget`) or quotient
    // (difference about `quotientTarget` - 16383) or sum lands near a given biased exponent.
    OperandPair Extremes(Operation operation, int productTarget, int quotientTarget) {
        const bool na = Coin();
        const bool nb = Coin();
        const int ea = 1 + Below(0x7FFE);
        if (operation == Operation::Multiply) {
            const int eb = productTarget - ea;
            if (eb >= 1 && eb <= 0x7FFE) {
                return {Make(na, ea, Significand()), Make(nb, eb, Significand())};
            }
            return {Make(na, ea, Significand()), Make(nb, 0, Bits() >> Below(64))};
        }
        if (operation == Operation::Divide) {
            const int eb = ea + 16383 - quotientTarget;
            if (eb >= 1 && eb <= 0x7FFE) {
                return {Make(na, ea, Significand()), Make(nb, eb, Significand())};
            }
            const SoftExtended denormal = Make(na, 0, Bits() >> Below(64));
            const int small = 1 + Below(200);
            return {denormal, Make(nb, small, Significand())};
        }
        const int e = quotientTarget > 100 ? 0x7FFE - Below(3) : Below(4);
        const SoftExtended a = Make(na, e, Significand());
        const int eb = e > 3 ? e - Below(2) : Below(3);
        return {a, Make(nb, eb, Bits())};
    }

    // b a few units away from a (or from 2a, a/2): sums and differences that cancel.
    OperandPair Cancelling() {
        const SoftExtended a = Wide();
        const int biased = a.SignExponent() & 0x7FFF;
        const std::uint64_t m = a.Significand() + static_cast<std::uint64_t>(Below(7)) - 3;
        const int shift = Below(3) - 1;
        const bool negative = Coin();
        if (biased + shift < 1 || biased + shift > 0x7FFE || (m >> 63) == 0) {
            return {a, Make(negative, biased, a.Significand())};
        }
        return {a, Make(negative, biased + shift, m)};
    }

    // Values at the edges of the double range, for the rounding to a double.
    OperandPair DoubleEdge() {
        const int top = 16383 + 1023 - 1 + Below(3);
        const int bottom = 16383 - 1022 - 56 + Below(60);
        const bool negative = Coin();
        const int biased = Coin() ? top : bottom;
        const SoftExtended a = Make(negative, biased, Significand());
        return {a, Ordinary()};
    }

    std::mt19937_64 random_;
};

}  // namespace trov
