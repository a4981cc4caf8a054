// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/detail/ExactDecimal.h>

#include <bit>

namespace trov {
namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kMaxN = 1'000'000'000'000'000'000ull;  // 10^18
constexpr int kMaxPower = 19;
constexpr std::uint64_t kPowersOfTen[kMaxPower + 1] = {
    1ull,
    10ull,
    100ull,
    1'000ull,
    10'000ull,
    100'000ull,
    1'000'000ull,
    10'000'000ull,
    100'000'000ull,
    1'000'000'000ull,
    10'000'000'000ull,
    100'000'000'000ull,
    1'000'000'000'000ull,
    10'000'000'000'000ull,
    100'000'000'000'000ull,
    1'000'000'000'000'000ull,
    10'000'000'000'000'000ull,
    100'000'000'000'000'000ull,
    1'000'000'000'000'000'000ull,
    10'000'000'000'000'000'000ull,
};

constexpr int kExponentBias = 16383;

// The extended value significand * 2^exponent2, where the significand has its top bit set. It
// is put together from its fields, which takes no floating-point instruction that rounds.
Extended FromFields(std::uint64_t significand, int exponent2, bool negative) {
    const auto biased = static_cast<std::uint16_t>(exponent2 + 63 + kExponentBias);
    return ExtendedFromBits(static_cast<std::uint16_t>(biased | (negative ? 0x8000u : 0u)),
                            significand);
}

int BitLength(Wide x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// product (not zero) rounded to 64 significant bits, to nearest with ties to even.
Extended RoundedProduct(Wide product, bool negative) {
    const int length = BitLength(product);
    if (length <= 64) {
        return FromFields(static_cast<std::uint64_t>(product) << (64 - length), length - 64,
                          negative);
    }
    const int dropped = length - 64;
    auto significand = static_cast<std::uint64_t>(product >> dropped);
    const Wide rest = product & ((Wide{1} << dropped) - 1);
    const Wide half = Wide{1} << (dropped - 1);
    int exponent2 = dropped;
    if (rest > half || (rest == half && (significand & 1u) != 0)) {
        if (++significand == 0) {  // carried out of the top: 2^64
            significand = 1ull << 63;
            ++exponent2;
        }
    }
    return FromFields(significand, exponent2, negative);
}

// n / divisor (n not zero) rounded to 64 significant bits, to nearest with ties to even.
Extended RoundedQuotient(std::uint64_t n, std::uint64_t divisor, bool negative) {
    // n * 2^shift / divisor lies in [2^63, 2^65); the shift is one less when it reaches 2^64.
    int shift = 64 + BitLength(divisor) - BitLength(n);
    Wide quotient = (Wide{n} << shift) / divisor;
    if (quotient >> 64 != 0) {
        --shift;
        quotient = (Wide{n} << shift) / divisor;
    }
    const Wide twiceRest = 2 * ((Wide{n} << shift) - quotient * divisor);
    auto significand = static_cast<std::uint64_t>(quotient);
    if (twiceRest > divisor || (twiceRest == divisor && (significand & 1u) != 0)) {
        if (++significand == 0) {
            significand = 1ull << 63;
            --shift;
        }
    }
    return FromFields(significand, -shift, negative);
}

}  // namespace

std::optional<Extended> ExactScaledDecimal(std::uint64_t n, int k, bool negative) {
    if (n >= kMaxN || k < -kMaxPower || k > kMaxPower) {
        return std::nullopt;
    }
    if (n == 0) {
        return ExtendedFromBits(negative ? 0x8000 : 0, 0);
    }
    const std::uint64_t power = kPowersOfTen[k < 0 ? -k : k];
    if (k >= 0) {
        return RoundedProduct(Wide{n} * power, negative);
    }
    return RoundedQuotient(n, power, negative);
}

}  // namespace trov
