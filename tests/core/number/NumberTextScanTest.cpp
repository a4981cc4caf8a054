// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The reader skips runs of digits, zeros and blanks 16 bytes at a time once a run is longer
// than 16 bytes. Each byte value is put at every position of such runs, before, inside and
// after a whole chunk, with the run ending at the byte and then going on, so that a byte the
// chunked scan takes for another class (':' and '/' beside the digits, 0x80 and above, NUL)
// shows as a text read by the wrong rule.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include <trov/Errors.h>
#include <trov/NumberText.h>

#include "SeparatorTest.h"

namespace trov {
namespace {

class NumberTextScan : public SeparatorTest {};

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextScan, ::testing::ValuesIn(kSeparators),
                         SeparatorName);

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsExponentLetter(char c) {
    return c == 'E' || c == 'e';
}

// A text made of a run of `run` bytes of `fill`, then the byte under test, around them a fixed
// prefix and suffix; `accepts` says for which bytes the whole text is a number.
struct Family {
    const char* name;
    std::string prefix;
    char fill;
    std::string suffix;
    bool (*accepts)(char c, char separator);
};

// The suffixes are long enough for the byte to lie inside a whole chunk at every position.
const std::string kZeros(19, '0');
const std::string kBlanks(19, ' ');

const Family kFamilies[] = {
    {"integer digits, then more", "", '1', kZeros,
     [](char c, char s) { return IsAsciiDigit(c) || c == s || IsExponentLetter(c); }},
    {"integer digits, then the end", "", '7', "",
     [](char c, char s) { return IsAsciiDigit(c) || c == s || IsExponentLetter(c) || c == ' '; }},
    {"fraction digits, then more", "0,", '3', kZeros,
     [](char c, char) { return IsAsciiDigit(c) || IsExponentLetter(c); }},
    {"fraction digits, then the end", ",", '9', "",
     [](char c, char) { return IsAsciiDigit(c) || IsExponentLetter(c) || c == ' '; }},
    {"leading zeros", "", '0', kZeros + "5",
     [](char c, char s) { return IsAsciiDigit(c) || c == s || IsExponentLetter(c); }},
    {"zeros after the separator", ",", '0', kZeros + "5",
     [](char c, char) { return IsAsciiDigit(c) || IsExponentLetter(c); }},
    {"leading blanks", "", ' ', "1111111111111111111",
     [](char c, char s) { return IsAsciiDigit(c) || c == s || c == ' ' || c == '+' || c == '-'; }},
    {"trailing blanks", "1", ' ', kBlanks, [](char c, char) { return c == ' '; }},
    {"zeros of the exponent", "1E", '0', kBlanks,
     [](char c, char) { return IsAsciiDigit(c) || c == ' '; }},
};

// Past three chunks of 16: the byte-by-byte start, each chunk boundary, and the tail.
constexpr std::size_t kLongestRun = 50;

std::string Localized(std::string text, char separator) {
    for (char& c : text) {
        if (c == ',') {
            c = separator;
        }
    }
    return text;
}

bool Accepted(const std::string& text) {
    try {
        (void)ReadOperand(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

TEST_P(NumberTextScan, EveryByteAtEveryPositionOfALongRunIsReadByItsOwnClass) {
    const char separator = GetParam();
    for (const Family& family : kFamilies) {
        const std::string prefix = Localized(family.prefix, separator);
        // A run of at least one byte: the byte tests of the reader cover the first position.
        for (std::size_t run = 1; run <= kLongestRun; ++run) {
            // The whole suffix puts the byte inside a whole chunk, its first byte alone among
            // the last few bytes that are read one by one.
            for (const std::string& suffix : {family.suffix, family.suffix.substr(0, 1)}) {
                int failures = 0;
                for (int byte = 0; byte <= 0xFF && failures < 3; ++byte) {
                    const char c = static_cast<char>(byte);
                    const std::string text = prefix + std::string(run, family.fill) + c + suffix;
                    const bool expected = family.accepts(c, separator);
                    if (Accepted(text) != expected) {
                        ++failures;
                        ADD_FAILURE() << family.name << ": byte " << byte << " after " << run
                                      << " and before " << suffix.size()
                                      << (expected ? " rejected" : " accepted");
                    }
                }
            }
        }
    }
}

// Where a long run is skipped, the digit after it still counts with its own value.
TEST_P(NumberTextScan, TheDigitAfterALongRunKeepsItsValue) {
    const char separator = GetParam();
    for (std::size_t run = 0; run <= kLongestRun; ++run) {
        for (int digit = 0; digit <= 9; ++digit) {
            const char c = static_cast<char>('0' + digit);
            const std::string zeros(run, '0');
            const std::string blanks(run, ' ');
            const std::string name = std::to_string(run) + " then " + c;
            EXPECT_TRUE(ReadOperand(zeros + c + "5") == Extended(10 * digit + 5)) << name;
            EXPECT_TRUE(ReadOperand(blanks + c + blanks) == Extended(digit)) << name;
            EXPECT_TRUE(ReadOperand(std::string("1E") + zeros + c) == ScaleByPowerOfTen(1, digit))
                << name;
            EXPECT_TRUE(ReadOperand(zeros + separator + zeros + c + "E" +
                                    std::to_string(run + 1)) == Extended(digit))
                << name;
        }
    }
}

}  // namespace
}  // namespace trov
