// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The integer-only reading of ordinary operands against ScaleByPowerOfTen's x87 arithmetic:
// the same extended value, bit for bit, for random numbers, for every product that is a tie,
// and through ReadOperand under any caller precision.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <trov/NumberText.h>
#include <trov/detail/ExactDecimal.h>
#include <trov/detail/FloatControl.h>

#include "SeparatorTest.h"

namespace trov {
namespace {

std::string Bits(Extended value) {
    char text[24];
    std::snprintf(text, sizeof text, "%04x%016llx", SignExponentOf(value),
                  static_cast<unsigned long long>(SignificandOf(value)));
    return text;
}

// n * 10^k as ScaleByPowerOfTen gives it: the exact n, scaled by one rounded x87 operation.
Extended ByScaling(std::uint64_t n, int k, bool negative) {
    const Extended value = ScaleByPowerOfTen(static_cast<Extended>(n), k);
    return negative ? -value : value;
}

void ExpectSame(std::uint64_t n, int k, bool negative) {
    const std::optional<Extended> exact = ExactScaledDecimal(n, k, negative);
    ASSERT_TRUE(exact.has_value()) << n << "E" << k;
    EXPECT_EQ(Bits(*exact), Bits(ByScaling(n, k, negative))) << n << "E" << k;
}

TEST(ExactScaledDecimal, RandomNumbersAsTheRulesRoundThem) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 200'000; ++round) {
        const int digits = 1 + static_cast<int>(random() % 18);
        std::uint64_t limit = 1;
        for (int i = 0; i < digits; ++i) {
            limit *= 10;
        }
        const std::uint64_t n = random() % limit;
        const int k = static_cast<int>(random() % 39) - 19;
        ExpectSame(n, k, (random() & 1) != 0);
    }
}

// n * 5^k odd with 65 bits lies halfway between two extended values: ties go to even.
TEST(ExactScaledDecimal, TiesGoToEven) {
    std::uint64_t five = 1;
    for (int k = 1; k <= 19; ++k) {
        five *= 5;
        const auto first = static_cast<std::uint64_t>(((unsigned __int128){1} << 64) / five + 1);
        for (std::uint64_t n = first | 1; n < first + 400; n += 2) {
            if (n < 1'000'000'000'000'000'000ull) {
                ExpectSame(n, k, false);
            }
        }
    }
}

TEST(ExactScaledDecimal, EdgesOfItsRange) {
    const struct {
        std::uint64_t n;
        int k;
    } cases[] = {{1, -19},
                 {1, 19},
                 {999'999'999'999'999'999ull, 19},
                 {999'999'999'999'999'999ull, -19},
                 {1, 0},
                 {0, 5},
                 {0, -5},
                 {9, -1}};
    for (const auto& c : cases) {
        ExpectSame(c.n, c.k, false);
        ExpectSame(c.n, c.k, true);
    }
    EXPECT_FALSE(ExactScaledDecimal(1'000'000'000'000'000'000ull, 0, false));
    EXPECT_FALSE(ExactScaledDecimal(1, 20, false));
    EXPECT_FALSE(ExactScaledDecimal(1, -20, false));
}

// ReadOperand takes the integer way under a clean state and the x87 way otherwise; a caller's
// 53-bit precision and directed rounding change neither.
TEST(ExactScaledDecimal, ReadOperandGivesTheSameUnderAnyCallerPrecision) {
    const std::uint16_t saved = X87ControlWord();
    const SavedDecimalSeparator comma(',');
    std::mt19937_64 random(3);
    for (const std::uint16_t word :
         {std::uint16_t{0x037F}, std::uint16_t{0x027F}, std::uint16_t{0x0F7F}}) {
        for (int round = 0; round < 20'000; ++round) {
            const std::uint64_t n = random() % 1'000'000'000'000'000'000ull;
            const int fraction = static_cast<int>(random() % 20);
            std::string text = std::to_string(n);
            text.insert(0, static_cast<std::size_t>(fraction), '0');
            text.insert(text.size() - static_cast<std::size_t>(fraction), ",");
            SetX87ControlWord(word);
            const Extended read = ReadOperand(text);
            SetX87ControlWord(saved);
            ASSERT_EQ(Bits(read), Bits(ByScaling(n, -fraction, false)))
                << text << " control word " << word;
        }
    }
}

}  // namespace
}  // namespace trov
