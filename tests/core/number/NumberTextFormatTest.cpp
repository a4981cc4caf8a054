// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <trov/NumberText.h>
#include <trov/detail/DecimalForm.h>

#include "HexFloat.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

// Runs each test with "," and with "."; the expected texts are written with "," and the
// fixture puts the current separator in their place.
class NumberTextFormat : public SeparatorTest {
protected:
    // Works on its own copy, so the shared tables stay as written. With "." the text "1,5E20"
    // becomes "1.5E20"; with "," nothing changes.
    std::string Localize(std::string text) const {
        for (char& c : text) {
            if (c == ',') {
                c = GetParam();
            }
        }
        return text;
    }
};

// Each TEST_P of the fixture runs once for every element of kSeparators, and GetParam() returns
// that element.
INSTANTIATE_TEST_SUITE_P(Separators, NumberTextFormat, ::testing::ValuesIn(kSeparators),
                         SeparatorName);

// The value is a double, so a row tests the double nearest to its literal, not the decimal number
// itself.
struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

// Doubles as the calculation passes them; texts with ",".
const FormatCase kFormatCases[] = {
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"1/3", 1.0 / 3.0, "0,333333333333333"},
    {"-1/3", -1.0 / 3.0, "-0,333333333333333"},
    {"2/3", 2.0 / 3.0, "0,666666666666667"},
    {"10/3", 10.0 / 3.0, "3,33333333333333"},
    {"0.1 + 0.2", 0.1 + 0.2, "0,3"},
    {"0.5", 0.5, "0,5"},
    {"0.05", 0.05, "0,05"},
    {"-2.5", -2.5, "-2,5"},
    {"1", 1.0, "1"},
    {"-1", -1.0, "-1"},
    {"100", 100.0, "100"},
    {"123456.789", 123456.789, "123456,789"},
    {"10^14", 1e14, "100000000000000"},
    {"123456789012345", 123456789012345.0, "123456789012345"},
    {"999999999999999.4", 999999999999999.4, "999999999999999"},
    {"99999999999999.99", 99999999999999.99, "100000000000000"},
    {"999999999999999.9", 999999999999999.9, "1E15"},
    {"10^15", 1e15, "1E15"},
    {"1234567890123456", 1234567890123456.0, "1,23456789012346E15"},
    {"123456789012345678", 123456789012345678.0, "1,23456789012346E17"},
    {"1000000000000005", 1000000000000005.0, "1,00000000000001E15"},
    {"1000000000000015", 1000000000000015.0, "1,00000000000002E15"},
    {"45/158", 45.0 / 158.0, "0,284810126582279"},
    {"1.5E20", 1.5e20, "1,5E20"},
    {"10^100", 1e100, "1E100"},
    {"0.0001", 0.0001, "0,0001"},
    {"0.00012", 0.00012, "0,00012"},
    {"0.00001", 0.00001, "1E-5"},
    {"-0.00001", -0.00001, "-1E-5"},
    {"0.000012", 0.000012, "1,2E-5"},
    {"1E-5 - 1E-20", 1e-5 - 1e-20, "9,99999999999999E-6"},
    {"0.00009999999999999999", 0.00009999999999999999, "0,0001"},
    {"largest double", DBL_MAX, "1,79769313486232E308"},
    {"-largest double", -DBL_MAX, "-1,79769313486232E308"},
    {"smallest normal double", DBL_MIN, "2,2250738585072E-308"},
    {"smallest denormal double", std::numeric_limits<double>::denorm_min(),
     "4,94065645841247E-324"},
    {"10^16", 1e16, "1E16"},
    {"10^-4", 1e-4, "0,0001"},
    {"2^681", 0x1p681, "1,00329130202262E205"},
    {"2^877", 0x1p877, "1,00764185168393E264"},
    {"2^-1022 * 3", 0x3p-1022, "6,6752215755216E-308"},
};

TEST_P(NumberTextFormat, FormatsTheseDoublesAsTheseTexts) {
    for (const FormatCase& row : kFormatCases) {
        // Widening a double is exact, so any rounding seen here belongs to FormatResult. The
        // double 0.1 + 0.2 lies slightly above 0.3, but 15 digits round that away and the trailing
        // zeros are dropped, which leaves "0,3".
        const std::string text = FormatResult(static_cast<Extended>(row.value));
        EXPECT_EQ(text, Localize(row.text)) << row.name;
        EXPECT_LE(text.size(), 22u) << row.name;
    }
}

// Covers the whole path from text to Extended to double and back to text. 1E-310 is below the
// normal double range, where neighbouring doubles are about 4.94E-324 apart. That is some 5E-14 of
// the value, coarse enough to show within 15 digits, hence "9,99999999999997E-311".
TEST_P(NumberTextFormat, FormatsDoublesReadFromTheseTexts) {
    struct Case {
        const char* read;
        const char* text;
    } rows[] = {
        {"1E-310", "9,99999999999997E-311"},
        {"9,95E-265", "9,95E-265"},
        {"9,97E-206", "9,97E-206"},
        {"2", "2"},
        {"-123,25", "-123,25"},
    };
    for (const Case& row : rows) {
        // The input needs the current separator as much as the expected text does, or ReadOperand
        // would reject "9,95E-265" in the "." run.
        const double value = static_cast<double>(ReadOperand(Localize(row.read)));
        EXPECT_EQ(FormatResult(value), Localize(row.text)) << row.read;
    }
}

TEST_P(NumberTextFormat, FormatsExtendedValuesBeyondTheDoubleRange) {
    // The arguments are the sign and exponent word and the 64-bit significand. 0x7FFE is the
    // highest finite exponent; exponent 0 with significand 1 is the smallest denormal; exponent 1
    // with only the top bit set is the smallest normal value.
    const Extended largestExtended = ExtendedFromBits(0x7FFE, ~0ull);
    const Extended smallestExtended = ExtendedFromBits(0x0000, 1);
    const Extended smallestNormalExtended = ExtendedFromBits(0x0001, 1ull << 63);
    struct Case {
        const char* name;
        Extended value;
        const char* text;
    } rows[] = {
        {"largest extended", largestExtended, "1,18973149535723E4932"},
        {"smallest extended", smallestExtended, "3,64519953188247E-4951"},
        {"smallest normal extended", smallestNormalExtended, "3,36210314311209E-4932"},
        {"10^500", 1e500L, "1E500"},
        {"-10^-500", -1e-500L, "-1E-500"},
    };
    for (const Case& row : rows) {
        EXPECT_EQ(FormatResult(row.value), Localize(row.text)) << row.name;
    }
}

TEST_P(NumberTextFormat, NonFiniteValuesGetADefinedText) {
    EXPECT_EQ(FormatResult(kExtendedInfinity), "INF");
    EXPECT_EQ(FormatResult(-kExtendedInfinity), "-INF");
    // Exponent 0x7FFF with a bit set below the top one of the significand is a NaN. These three
    // texts hold no separator, so they need no Localize.
    EXPECT_EQ(FormatResult(ExtendedFromBits(0x7FFF, 0xC000000000000000ull)), "NAN");
}

// Every double formats to at most 22 characters whose value lies within half a unit of the
// 15th significant digit of the double, plus at most half a unit of the 18th digit that the
// first rounding, to the 18 digits of W (NumberText.h), may add.
TEST_P(NumberTextFormat, RandomDoublesAcrossTheRangeStayWithinHalfAUnitOfTheLastDigit) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        double value;
        do {
            // Random bits spread the values evenly over the exponents, so tiny, huge and denormal
            // doubles all turn up. Infinities and NaNs, one exponent in 2048, are drawn again.
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        const std::string text = FormatResult(value);
        ASSERT_LE(text.size(), 22u) << text;

        // strtold expects "." in the C locale, so the separator is put back before parsing. The
        // check of end below makes sure that the whole text was a number.
        std::string parsable = text;
        for (char& c : parsable) {
            if (c == GetParam()) {
                c = '.';
            }
        }
        char* end = nullptr;
        const long double back = std::strtold(parsable.c_str(), &end);
        ASSERT_EQ(*end, '\0') << text;
        // Zero must leave the loop body here: -0 formats as "0" and would fail the sign check, and
        // log10 of 0 is minus infinity.
        if (value == 0) {
            EXPECT_EQ(text, "0");
            continue;
        }
        ASSERT_EQ(std::signbit(back), std::signbit(value)) << text;
        // The decade is the place value of the first digit shown. For 123.456 log10 is about 2.09,
        // so decade is 100, a unit of the 15th digit is 1E-12 and halfUnit is 5E-13.
        const long double decade = std::pow(10.0L, std::floor(std::log10(std::fabs(back))));
        const long double halfUnit = 0.5L * decade * 1e-14L;
        // The 18-digit stage can turn ...4995 at the 16th digit into ...500 and round it up.
        EXPECT_LE(std::fabs(back - value), halfUnit * 1.0012L) << text << " for " << Hex(value);
    }
}

TEST(NumberTextDecimalForm, HoldsDigitsExponentAndSign) {
    struct Case {
        const char* name;
        Extended value;
        int precision;
        const char* digits;
        int exponent;
        bool negative;
    } rows[] = {
        {"zero", 0.0L, 15, "", 0, false},
        {"negative zero", -0.0L, 15, "", 0, false},
        {"one", 1.0L, 15, "1", 1, false},
        {"-2.5", -2.5L, 15, "25", 1, true},
        {"0.0001", 0.0001L, 15, "1", -3, false},
        {"carry past the first digit", 999999999999999.9L, 15, "1", 16, false},
        {"carry stops at the digit that took it", 129999999999999.99, 15, "13", 15, false},
        {"1/3 with 18 digits", Extended(1) / Extended(3), 18, "333333333333333333", 0, false},
        {"1/3 with 1 digit", Extended(1) / Extended(3), 1, "3", 0, false},
        {"2/3 with 1 digit", Extended(2) / Extended(3), 1, "7", 0, false},
        {"0.96 with 1 digit", 0.96L, 1, "1", 1, false},
        {"123 with 18 digits", 123.0L, 18, "123", 3, false},
        // Below, the first estimate of E is one too low: W has 19 digits and is divided by ten,
        // which leaves a fraction that the nearest integer rounds away, up here.
        {"W of 19 digits, its tenth rounded up", Extended(12345678901234567891ull), 18,
         "123456789012345679", 20, false},
        {"W of 19 digits, its tenth rounded up to a 16th digit 5",
         Extended(12345678901234549960ull), 15, "123456789012346", 20, false},
        // Just below 10^-4929: the first estimate of E is one too high and still gives W =
        // 10^17 exactly, which has its 18 digits and is kept (one estimate lower, W would be
        // 999999999999999995).
        {"W of exactly 10^17 at the first estimate",
         ExtendedFromBits(0x0009, 0x94B76868F38F8F4Dull), 18, "1", -4928, false},
    };
    for (const Case& row : rows) {
        const DecimalForm form = ToDecimalForm(row.value, row.precision);
        EXPECT_EQ(form.digits, row.digits) << row.name;
        EXPECT_EQ(form.exponent, row.exponent) << row.name;
        EXPECT_EQ(form.negative, row.negative) << row.name;
    }
}

// The precision must lie between 1 and 18. Values that are not finite have no digits and throw a
// different exception type, while FormatResult gives them a text.
TEST(NumberTextDecimalForm, RejectsWhatItCannotRepresent) {
    EXPECT_THROW(ToDecimalForm(1.0L, 0), std::invalid_argument);
    EXPECT_THROW(ToDecimalForm(1.0L, 19), std::invalid_argument);
    EXPECT_THROW(ToDecimalForm(kExtendedInfinity), std::domain_error);
    EXPECT_THROW(ToDecimalForm(ExtendedFromBits(0x7FFF, 0xC000000000000000ull)), std::domain_error);
}

TEST(NumberTextScale, TableEntriesAreTheNearestExtendedValues) {
    // glibc's strtold rounds correctly, so it is an independent source of the nearest values.
    // Where long double has 113 bits (arm64) the value is rounded once more, to 64 bits: the
    // same value unless the first rounding left an exact tie, which none of these powers does.
    std::vector<int> powers;
    // The three loops cover 0 to 31, the multiples of 32 up to 480 and the multiples of 512 up to
    // 4608. One exponent from each group adds up to any k up to 31 + 480 + 4608 = 5119.
    for (int i = 0; i < 32; ++i) {
        powers.push_back(i);
    }
    for (int i = 1; i < 16; ++i) {
        powers.push_back(32 * i);
    }
    for (int i = 1; i < 10; ++i) {
        powers.push_back(512 * i);
    }
    for (int k : powers) {
        const std::string text = "1e" + std::to_string(k);
        const Extended nearest(std::strtold(text.c_str(), nullptr));
        EXPECT_TRUE(ScaleByPowerOfTen(1, k) == nearest) << text;
        // A negative k divides by the entry for +k, so the expected value is one rounded quotient,
        // which need not be the extended value nearest to 10^-k.
        EXPECT_TRUE(ScaleByPowerOfTen(1, -k) == Extended(1) / nearest) << "1e-" << k;
    }
}

// ScaleByPowerOfTen as NumberText.h states it, spelled out with tables of its own taken from
// strtold: the factors in their order, each step rounded. Every k of the tables' range.
TEST(NumberTextScale, AgreesWithThePlainChainOfTableStepsForEveryK) {
    auto power = [](int n) {
        return Extended(std::strtold(("1e" + std::to_string(n)).c_str(), nullptr));
    };
    std::vector<Extended> t0, t1, t2;
    for (int i = 0; i < 32; ++i) {
        t0.push_back(power(i));
    }
    for (int i = 0; i < 16; ++i) {
        t1.push_back(power(32 * i));
    }
    for (int i = 0; i < 10; ++i) {
        t2.push_back(power(512 * i));
    }
    const Extended values[] = {
        1.0L,
        3.0L,
        -7.0L,
        ExtendedFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull),  // the nearest value to 0.1
        ExtendedFromBits(0x3FFF, ~0ull),
        ExtendedFromBits(0x0000, 1),  // the smallest denormal
        ExtendedFromBits(0x7FFE, ~0ull),
    };
    for (const Extended v : values) {
        int failures = 0;
        for (int k = -5119; k <= 5119 && failures < 5; ++k) {
            const int n = k < 0 ? -k : k;
            Extended expected = v;
            // An index of 0 gives the factor 1, which changes nothing.
            for (const Extended factor : {t0[n % 32], t1[(n / 32) % 16], t2[n / 512]}) {
                expected = k >= 0 ? expected * factor : expected / factor;
            }
            const Extended value = ScaleByPowerOfTen(v, k);
            if (!(value == expected && SignBit(value) == SignBit(expected))) {
                ++failures;
                ADD_FAILURE() << Hex(v) << " * 10^" << k << ": " << Hex(value) << " instead of "
                              << Hex(expected);
            }
        }
    }
}

// The exponent is split into k = a + 32 * b + 512 * c, and the factors are applied in that order:
// 999 is 7 + 32 * 15 + 512 * 1. The order matters because each step rounds. From 5120 up and from
// -5120 down the result no longer depends on v, not even on its sign.
TEST(NumberTextScale, CombinesTheTablesStepByStepAndStopsAtTheLimits) {
    constexpr Extended kInf = kExtendedInfinity;
    // The products and quotients below are written as their bits, each step rounded (checked on
    // the x87 unit when they were written).
    struct Case {
        const char* name;
        Extended v;
        int k;
        Extended expected;
    } rows[] = {
        {"k = 0 keeps v", ExtendedFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull), 0,
         ExtendedFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull)},
        {"k = 0 keeps negative zero", -0.0L, 0, -0.0L},
        // 1 * 10^4 * T1[3]
        {"10^100", 1.0L, 100, ExtendedFromBits(0x414B, 0x924D692CA61BE758ull)},
        // 3 * 10^7 * T1[15] * T2[1]
        {"3 * 10^999", 3.0L, 999, ExtendedFromBits(0x4CF7, 0x9221D12F84BE9A69ull)},
        // 1 / 10^4 / T1[3]
        {"10^-100", 1.0L, -100, ExtendedFromBits(0x3EB2, 0xDFF9772470297EBDull)},
        // 3 / 10^7 / T1[15] / T2[1]
        {"3 * 10^-999", 3.0L, -999, ExtendedFromBits(0x3309, 0xFC43D0E03C286641ull)},
        // -2 * 10 * T1[1]
        {"-2 * 10^33", -2.0L, 33, ExtendedFromBits(0xC06D, 0xC5371912364CE306ull)},
        {"10^5119 overflows", 1.0L, 5119, kInf},
        {"10^-5119 underflows", 1.0L, -5119, 0.0L},
        {"k = 5120 is infinity even for 0", 0.0L, 5120, kInf},
        {"k = 5120 is +infinity even for -1", -1.0L, 5120, kInf},
        {"k = INT_MAX", 1.0L, std::numeric_limits<int>::max(), kInf},
        {"k = -5120 is zero even for the largest value", ExtendedFromBits(0x7FFE, ~0ull), -5120,
         0.0L},
        {"k = INT_MIN", 1.0L, std::numeric_limits<int>::min(), 0.0L},
    };
    for (const Case& row : rows) {
        const Extended value = ScaleByPowerOfTen(row.v, row.k);
        // The sign is checked apart from the value because -0 equals +0; otherwise the row for
        // negative zero would pass with its sign lost.
        EXPECT_TRUE(value == row.expected && SignBit(value) == SignBit(row.expected))
            << row.name << ": " << Hex(value) << " instead of " << Hex(row.expected);
    }
}

}  // namespace
}  // namespace trov
