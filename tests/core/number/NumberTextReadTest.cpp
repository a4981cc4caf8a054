// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <trov/Errors.h>
#include <trov/NumberText.h>

#include "HexFloat.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

// Bit-exact comparison that also tells +0 from -0.
bool SameExtended(Extended a, Extended b) {
    return a == b && SignBit(a) == SignBit(b);
}

// 10^count built the way the reader builds N from "1" and `count` zeros: one rounded
// multiplication by ten per digit.
Extended TenByRepeatedMultiplication(int count) {
    Extended n = 1;
    for (int i = 0; i < count; ++i) {
        n = n * Extended(10);
    }
    return n;
}

// One unit in the last place of a normal value.
Extended UnitInLastPlace(Extended v) {
    return ExtendedFromBits(static_cast<std::uint16_t>((SignExponentOf(v) & 0x7FFF) - 63),
                            1ull << 63);
}

std::string Repeat(char c, std::size_t count) {
    return std::string(count, c);
}

// Runs each test once with "," and once with "." as the decimal separator. The tables are
// written for ","; Localize swaps "," and "." so that with "." every row means the same
// ("1.5" is the wrong separator under ",", and "1,5" is under ".").
class NumberTextRead : public SeparatorTest {
protected:
    std::string Localize(std::string text) const {
        if (GetParam() == '.') {
            for (char& c : text) {
                if (c == ',') {
                    c = '.';
                } else if (c == '.') {
                    c = ',';
                }
            }
        }
        return text;
    }

    std::string MessageFor(const std::string& text) const {
        return "'" + text + "' is not a valid floating point value";
    }

    // The message of the EConvertError that ReadOperand throws, or "(accepted)".
    std::string RejectionOf(const std::string& text) const {
        try {
            (void)ReadOperand(text);
        } catch (const EConvertError& error) {
            return error.Message();
        }
        return "(accepted)";
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextRead, ::testing::ValuesIn(kSeparators),
                         SeparatorName);

struct ReadCase {
    std::string text;
    Extended expected;
};

// The values below that are not exact decimals are written as their bits, each the result of
// the reader's steps as the comment says (checked on the x87 unit when they were written).
std::vector<ReadCase> AcceptedTexts() {
    // 10^4932 built by 4932 rounded multiplications by ten; it is also TenByRepeatedMultiplication
    // (4932), checked below.
    const Extended tenTo4932 = ExtendedFromBits(0x7FFE, 0xD72CB2A95C7EF6CDull);
    // The nearest values to 0.7, 0.0125 and 0.1, each one rounded division of N by 10^F.
    const Extended nearest07 = ExtendedFromBits(0x3FFE, 0xB333333333333333ull);
    const Extended nearest00125 = ExtendedFromBits(0x3FF8, 0xCCCCCCCCCCCCCCCDull);
    const Extended nearest01 = ExtendedFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCDull);
    return {
        {"1,5", 1.5L},
        {"  -2,5 ", -2.5L},
        {"+7", 7.0L},
        {"1e3", 1000.0L},
        {"1E+3", 1000.0L},
        {",5", 0.5L},
        {"5,", 5.0L},
        {",", 0.0L},
        {"+,", 0.0L},
        {",7", nearest07},
        {"-0", -0.0L},
        {"-,", -0.0L},
        {"-,5", -0.5L},
        {"1,E3", 1000.0L},
        {"1E", 1.0L},
        {"1E+", 1.0L},
        {"1E-", 1.0L},
        {"1e-", 1.0L},
        {",E3", 0.0L},
        {"0001", 1.0L},
        {"1E0000000005", 100000.0L},
        // 10^19 * T1[15], 10^20 * T1[15], 10^7 * T1[15] * T2[1], each product rounded.
        {"1E499", ExtendedFromBits(0x4678, 0xC7C265EA160544ACull)},
        {"1E0500", ExtendedFromBits(0x467B, 0xF9B2FF649B8695D7ull)},
        {"1E999", ExtendedFromBits(0x4CF5, 0xC2D7C194B0FE2337ull)},
        {"1E-4999", 0.0L},
        {"-1E-4999", -0.0L},
        {"12345678901234567890", 12345678901234567890.0L},
        {"1,25E-2", nearest00125},
        {"1E-1", nearest01},
        {"0,1", nearest01},
        {"   7   ", 7.0L},
        {"1" + Repeat('0', 4932), tenTo4932},
        {"0," + Repeat('0', 5200) + "1", 0.0L},
        {"-0," + Repeat('0', 5200) + "1", -0.0L},
        // tenTo4932 / 10^5 / T1[10] / T2[9], each quotient rounded: a unit above nearest01.
        {"0,1" + Repeat('0', 4932), ExtendedFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCEull)},
        {Repeat('0', 6000) + "42", 42.0L},
        // Leading zeros of the exponent are free: the exponent still reaches 4999.
        {"1E-0004999", 0.0L},
    };
}

TEST(NumberTextReadValues, TenToThe4932ByRepeatedMultiplicationHasTheseBits) {
    EXPECT_EQ(SignExponentOf(TenByRepeatedMultiplication(4932)), 0x7FFE);
    EXPECT_EQ(SignificandOf(TenByRepeatedMultiplication(4932)), 0xD72CB2A95C7EF6CDull);
}

TEST_P(NumberTextRead, AcceptsTheseTextsWithTheseValues) {
    for (const ReadCase& row : AcceptedTexts()) {
        const std::string text = Localize(row.text);
        Extended value = 0;
        ASSERT_NO_THROW(value = ReadOperand(text)) << "text: '" << text.substr(0, 60) << "'";
        EXPECT_TRUE(SameExtended(value, row.expected))
            << "text: '" << text.substr(0, 60) << "' gave " << Hex(value) << ", expected "
            << Hex(row.expected);
    }
}

TEST_P(NumberTextRead, LongDigitStringsStayNearTheirDecimalValues) {
    // The repeated roundings of N may leave the nearest value by a few units in the last place,
    // but not by more.
    struct Case {
        std::string text;
        Extended nearest;
    } rows[] = {
        {"1" + Repeat('0', 4932), 1e4932L},
        {"0,1" + Repeat('0', 4932), 0.1L},
        {"1E0500", 1e500L},
        {"1E999", 1e999L},
    };
    for (const Case& row : rows) {
        const Extended value = ReadOperand(Localize(row.text));
        const Extended ulp = UnitInLastPlace(row.nearest);
        EXPECT_LE(Abs(value - row.nearest), Extended(8) * ulp)
            << row.text.substr(0, 12) << "... gave " << Hex(value);
    }
}

TEST_P(NumberTextRead, ReadingThenRoundingToDoubleGivesTheseDoubles) {
    struct Case {
        std::string text;
        double expected;
    } rows[] = {
        {"1E126", std::nextafter(1e126, std::numeric_limits<double>::infinity())},
        {"37E46", std::nextafter(3.7e47, 0.0)},
        {"0,1", 0.1},
        {"0,2", 0.2},
        {"1E23", 1e23},
        {"1E-310", 9.99999999999997e-311},
        {"9,95E-265", 9.95e-265},
    };
    for (const Case& row : rows) {
        const double value = static_cast<double>(ReadOperand(Localize(row.text)));
        EXPECT_EQ(value, row.expected) << row.text;
    }
}

TEST_P(NumberTextRead, RejectsTheseTextsNamingThemUnchanged) {
    const std::string rejected[] = {
        "",
        "   ",
        "+",
        "-",
        " + ",
        "E5",
        "e5",
        "1.5",
        "1,2,3",
        "5\t",
        "\t5",
        "1 000",
        "1.000,5",
        "1'000",
        "1_000",
        "--5",
        "+-5",
        "+ 5",
        "- 5",
        "1E3,5",
        "1E3 5",
        "1EE3",
        "1E--3",
        "1E+-3",
        "1E5000",
        "1E-5000",
        "1E4999",
        "2E4932",
        "1E50000",
        "INF",
        "inf",
        "NAN",
        "nan",
        "Infinity",
        "0x10",
        "1f",
        "1d",
        "1,5 x",
        "\n",
        "1\n",
        "\r\n1",
        "1" + Repeat('0', 4933),
        "0,1" + Repeat('0', 4933),
        Repeat('9', 4933),
    };
    for (const std::string& row : rejected) {
        const std::string text = Localize(row);
        EXPECT_EQ(RejectionOf(text), MessageFor(text)) << "text: '" << text.substr(0, 60) << "'";
    }
}

TEST_P(NumberTextRead, MessageKeepsTheTextByteForByte) {
    struct Case {
        std::string text;
        std::string message;
    } rows[] = {
        {"", "'' is not a valid floating point value"},
        {"   ", "'   ' is not a valid floating point value"},
        {"  abc  ", "'  abc  ' is not a valid floating point value"},
        {std::string("1") + '\0' + "2",
         std::string("'1") + '\0' + "2' is not a valid floating point value"},
        {"\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE",
         "'\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE' is not a valid floating point value"},
        {"5\xC3", "'5\xC3' is not a valid floating point value"},
        {"%s%n", "'%s%n' is not a valid floating point value"},
    };
    for (const Case& row : rows) {
        EXPECT_EQ(RejectionOf(row.text), row.message) << "text: '" << row.text << "'";
    }
}

TEST_P(NumberTextRead, ErrorsAreConvertErrorsAndMessagesHaveNoLengthLimit) {
    const std::string text = "x" + Repeat('7', 100000);
    try {
        (void)ReadOperand(text);
        FAIL() << "accepted";
    } catch (const Exception& error) {
        EXPECT_NE(dynamic_cast<const EConvertError*>(&error), nullptr);
        EXPECT_EQ(error.Message(), MessageFor(text));
    }
}

TEST_P(NumberTextRead, OnlyAsciiBytesHaveAMeaning) {
    const char separator = GetParam();
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const char c = static_cast<char>(byte);
        const bool digit = c >= '0' && c <= '9';

        const std::string alone(1, c);
        if (digit || c == separator) {
            EXPECT_TRUE(SameExtended(ReadOperand(alone), digit ? c - '0' : 0.0L)) << byte;
        } else {
            EXPECT_EQ(RejectionOf(alone), MessageFor(alone)) << byte;
        }

        const std::string afterOne = std::string("1") + c;
        const bool keepsOne =
            c == separator || c == 'E' || c == 'e' || c == ' ';  // "1,", "1E", "1 "
        if (digit) {
            EXPECT_TRUE(SameExtended(ReadOperand(afterOne), 10.0L + (c - '0'))) << byte;
        } else if (keepsOne) {
            EXPECT_TRUE(SameExtended(ReadOperand(afterOne), 1.0L)) << byte;
        } else {
            EXPECT_EQ(RejectionOf(afterOne), MessageFor(afterOne)) << byte;
        }
    }
}

TEST_P(NumberTextRead, RejectsEveryMultiByteCharacter) {
    const std::string rejected[] = {
        "\xEF\xBB\xBF"
        "1",  // byte-order mark
        "1\xC2\xA0"
        "000",  // no-break space
        "\xC2\xA0"
        "1",  //
        "1\xE2\x80\xAF"
        "000",           // narrow no-break space
        "\xD9\xA1",      // Arabic-Indic digit one
        "\xEF\xBC\x91",  // fullwidth digit one
        "1\xE2\x88\x92"
        "2",  // minus sign
        "\xE2\x88\x92"
        "2",  //
        "1\xD0\x95"
        "3",                // Cyrillic capital Ie, looks like E
        "\xFF",             // not UTF-8 at all
        "1\x80",            // stray continuation byte
        "\xC0\xB1",         // overlong "1"
        "1,5\xED\xA0\x80",  // encoded surrogate
    };
    for (const std::string& row : rejected) {
        const std::string text = Localize(row);
        EXPECT_EQ(RejectionOf(text), MessageFor(text)) << "text: '" << text << "'";
    }
}

TEST_P(NumberTextRead, MegabyteTextsAreReadOrRejectedByTheSameRules) {
    const std::size_t kMegabyte = 1 << 20;
    struct Case {
        std::string text;
        bool accepted;
        Extended value;
    } rows[] = {
        {"1" + Repeat('0', kMegabyte), false, 0},
        {Repeat('7', kMegabyte), false, 0},
        {"0," + Repeat('0', kMegabyte), true, 0.0L},
        {"0," + Repeat('0', kMegabyte) + "1", true, 0.0L},
        {"0,1" + Repeat('0', kMegabyte), false, 0},
        {Repeat('0', kMegabyte) + "1,5", true, 1.5L},
        {Repeat('0', kMegabyte) + "," + Repeat('0', kMegabyte), true, 0.0L},
        {Repeat(' ', kMegabyte) + "1" + Repeat(' ', kMegabyte), true, 1.0L},
        {Repeat(' ', kMegabyte), false, 0},
        {Repeat('0', kMegabyte) + "x", false, 0},
        {"1E" + Repeat('0', kMegabyte) + "3", true, 1000.0L},
        {"1E" + Repeat('9', kMegabyte), false, 0},
        {Repeat(',', kMegabyte), false, 0},
    };
    for (const Case& row : rows) {
        const std::string text = Localize(row.text);
        const std::string name = text.substr(0, 12) + "... (" + std::to_string(text.size()) + ")";
        if (row.accepted) {
            Extended value = -1;
            ASSERT_NO_THROW(value = ReadOperand(text)) << name;
            EXPECT_TRUE(SameExtended(value, row.value)) << name << " gave " << Hex(value);
        } else {
            EXPECT_EQ(RejectionOf(text), MessageFor(text)) << name;
        }
    }
}

TEST_P(NumberTextRead, DigitsBeyondTwoToTheSixtyFourAreRoundedOneStepAtATime) {
    // 187876131233047068208 is exactly representable in 64 bits, but building it digit by
    // digit rounds 18787613123304706820 * 10 + 8 down to ...192 on the way.
    EXPECT_TRUE(ReadOperand("187876131233047068208") == Extended(187876131233047068192.0L));
    EXPECT_TRUE(Extended(187876131233047068192.0L) != Extended(187876131233047068208.0L));
}

// ReadOperand's value as NumberText.h states it, spelled out plainly: N, the integer of all the
// digits, built one rounded step at a time, then scaled by 10^k, k the exponent less the count
// of fraction digits. The reader must agree with it bit for bit, however it organises its work.
struct PlainReading {
    bool valid;
    Extended value;
};

PlainReading ReadPlainly(const std::string& integer, const std::string& fraction, int exponent) {
    Extended n = 0;
    for (char c : integer + fraction) {
        n = n * Extended(10);
        n = n + static_cast<Extended>(c - '0');
    }
    if (IsInf(n)) {
        return {false, 0};
    }
    const long long k = exponent - static_cast<long long>(fraction.size());
    const Extended value = ScaleByPowerOfTen(n, k < -5120 ? -5120 : static_cast<int>(k));
    return {!IsInf(value), value};
}

TEST_P(NumberTextRead, AgreesWithThePlainDigitLoopOnLongAndShortDigitStrings) {
    std::mt19937_64 random(4933);
    auto digits = [&](std::size_t count, char first) {
        std::string text(count, '0');
        for (char& c : text) {
            c = static_cast<char>('0' + random() % 10);
        }
        if (count > 0 && first != 0) {
            text[0] = first;
        }
        return text;
    };
    struct Shape {
        std::size_t leadingZeros, significant;
        char first;
    };
    std::vector<Shape> shapes;
    for (std::size_t significant :
         {1, 2, 17, 18, 19, 20, 21, 22, 23, 25, 40, 100, 4000, 4931, 4932, 4933, 4934, 4940}) {
        for (char first : {'1', '9', '\0'}) {
            shapes.push_back({0, significant, first});
            shapes.push_back({3, significant, first});
        }
    }
    for (int i = 0; i < 300; ++i) {
        shapes.push_back({static_cast<std::size_t>(random() % 5),
                          static_cast<std::size_t>(1 + random() % 30), '\0'});
    }
    for (const Shape& shape : shapes) {
        const std::string all = std::string(shape.leadingZeros, '0') +
                                digits(shape.significant, shape.first == 0 ? '1' : shape.first);
        const std::size_t split = random() % (all.size() + 1);
        const std::string integer = all.substr(0, split);
        const std::string fraction = all.substr(split);
        const int exponent = static_cast<int>(random() % 601) - 300;
        const PlainReading plain = ReadPlainly(integer, fraction, exponent);
        const std::string text = integer + GetParam() + fraction + "E" + std::to_string(exponent);
        const std::string name = std::to_string(shape.leadingZeros) + " zeros, " +
                                 std::to_string(shape.significant) + " digits, split " +
                                 std::to_string(split) + ", E" + std::to_string(exponent);
        if (plain.valid) {
            Extended value = 0;
            ASSERT_NO_THROW(value = ReadOperand(text)) << name;
            EXPECT_TRUE(SameExtended(value, plain.value))
                << name << ": " << Hex(value) << " instead of " << Hex(plain.value);
        } else {
            EXPECT_EQ(RejectionOf(text), MessageFor(text)) << name;
        }
    }
}

}  // namespace
}  // namespace trov
