// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/DecimalForm.h>
#include <trov/detail/FloatControl.h>

#include "../extended/ControlWordTest.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

// The program's own setting: overflow, zero divide and invalid operation unmasked.
constexpr std::uint16_t kProgramWord = 0x1332;
// Every exception masked (reserved bit 6 set), 64-bit precision, round to nearest.
constexpr std::uint16_t kAllMaskedWord = kPrecision64 | 0x7F;

// Texts whose values depend on 64-bit precision and rounding to nearest at some step.
const char* const kTexts[] = {
    "0,1",
    "0,2",
    "1E126",
    "37E46",
    "1E23",
    "1E-310",
    "9,95E-265",
    "2,5",
    "1E4000",
    "1E-4000",
    "-0",
    "1E999",
    "123456789012345678901234567890",
    "1,063",
    "2,525",
    "45",
    "158",
    "0,3333333333333333333333",
};
const char* const kRejected[] = {"", "abc", "1E5000", "1E4999", "1,2,3"};

struct Reference {
    std::vector<Extended> values;
    std::vector<std::string> texts;
};

// The doubles the texts above round to, computed once under the default settings (the
// conversion itself follows the caller's rounding mode).
const std::vector<double>& Doubles() {
    static const std::vector<double> doubles = [] {
        std::vector<double> result;
        for (const char* text : kTexts) {
            result.push_back(static_cast<double>(ReadOperand(text)));
        }
        return result;
    }();
    return doubles;
}

// Everything the module produces for the texts above and their doubles.
Reference Compute() {
    Reference reference;
    for (double value : Doubles()) {
        reference.texts.push_back(FormatResult(value));
    }
    for (const char* text : kTexts) {
        const Extended value = ReadOperand(text);
        reference.values.push_back(value);
        reference.texts.push_back(FormatResult(value));
        const DecimalForm form = ToDecimalForm(value, 18);
        reference.texts.push_back(form.digits + "E" + std::to_string(form.exponent));
        reference.values.push_back(ScaleByPowerOfTen(value, -1234));
        reference.values.push_back(ScaleByPowerOfTen(value, 345));
    }
    return reference;
}

// The texts are written with "," as the decimal separator; each test gets back the control
// words it started with.
class NumberTextEnvironment : public ::testing::Test {
private:
    SavedDecimalSeparator separator_{','};
    SavedControlWords controlWords_;
};

TEST_F(NumberTextEnvironment, CallersPrecisionAndRoundingChangeNothing) {
    const std::uint16_t original = X87ControlWord();
    const Reference expected = Compute();
    struct Case {
        const char* name;
        std::uint16_t word;
    } rows[] = {
        {"53-bit precision", WithPrecisionAndRounding(original, kPrecision53, kRoundNearest)},
        {"24-bit precision", WithPrecisionAndRounding(original, kPrecision24, kRoundNearest)},
        {"rounding up", WithPrecisionAndRounding(original, kPrecision64, kRoundUp)},
        {"rounding down", WithPrecisionAndRounding(original, kPrecision64, kRoundDown)},
        {"53-bit, toward zero", WithPrecisionAndRounding(original, kPrecision53, kRoundToZero)},
    };
    for (const Case& row : rows) {
        SetX87ControlWord(row.word);
        const Reference actual = Compute();
        const std::uint16_t after = X87ControlWord();
        SetX87ControlWord(original);
        EXPECT_EQ(after, row.word) << row.name;
        ASSERT_EQ(actual.values.size(), expected.values.size());
        for (std::size_t i = 0; i < expected.values.size(); ++i) {
            EXPECT_TRUE(actual.values[i] == expected.values[i] &&
                        SignBit(actual.values[i]) == SignBit(expected.values[i]))
                << row.name << ", value " << i;
        }
        EXPECT_EQ(actual.texts, expected.texts) << row.name;
    }
}

TEST_F(NumberTextEnvironment, SseRoundingOfTheCallerChangesNothing) {
    const Reference expected = Compute();
    ClearFloatFlags();
    SetSseControlWord((SseControlWord() & ~0x6000u) | 0x4000u);  // SSE rounding up
    const Reference actual = Compute();
    const std::uint32_t after = SseControlWord();
    EXPECT_EQ(after & 0x6000u, 0x4000u);
    EXPECT_EQ(actual.texts, expected.texts);
    EXPECT_EQ(actual.values, expected.values);
}

// Runs `work` under the program's word with no flag pending, then checks, under a masked word,
// that it left that word in force and no flag pending.
template <typename Work>
void ExpectProgramWordKeptAndNoFlagPending(const char* text, Work work) {
    ClearFloatFlags();
    SetX87ControlWord(kProgramWord);
    const std::uint16_t before = X87ControlWord();  // reserved bit 6 reads as one
    work();
    const std::uint16_t word = X87ControlWord();
    const unsigned flags = PendingFloatFlags();
    SetX87ControlWord(kAllMaskedWord);
    EXPECT_EQ(word, before) << text;
    EXPECT_EQ(flags, 0u) << text;
}

TEST_F(NumberTextEnvironment, LeavesTheCallersWordAndNoPendingFlagOnSuccessAndFailure) {
    // The program runs with overflow, zero divide and invalid operation trapped; the module
    // overflows and divides inside, so a flag left behind would trap at the caller's next
    // floating-point instruction.
    (void)Doubles();
    for (const char* text : kRejected) {
        ExpectProgramWordKeptAndNoFlagPending(
            text, [&] { EXPECT_THROW((void)ReadOperand(text), EConvertError) << text; });
    }
    for (const char* text : kTexts) {
        std::string formatted;
        ExpectProgramWordKeptAndNoFlagPending(text, [&] {
            const Extended value = ReadOperand(text);
            formatted = FormatResult(value);
            const Extended scaled = ScaleByPowerOfTen(value, 5000);
            (void)scaled;
        });
        EXPECT_FALSE(formatted.empty()) << text;
    }
}

TEST_F(NumberTextEnvironment, AFlagPendingUnderTheCallersUnmaskedExceptionsDoesNotTrap) {
    // An overflow flag raised while masked, then the program's word, which unmasks overflow:
    // the next waiting x87 instruction would trap. ReadOperand takes no floating-point argument,
    // so the caller reaches it without touching the x87, and it must clear the flag first.
    struct Case {
        const char* text;
        const char* outcome;
    } rows[] = {
        {"2,5", "value 2,5"},
        {"abc", "'abc' is not a valid floating point value"},
    };
    if (!TROV_HAVE_X87) {
        GTEST_SKIP() << "no x87 unit: no x87 flag can be pending and no exception trapped";
    }
    for (const Case& row : rows) {
        const char* const text = row.text;
        const char* const outcome = row.outcome;
        SetX87ControlWord(kAllMaskedWord);
        volatile long double big = 1e4000L;
        volatile long double overflowed = big * big;
        (void)overflowed;
        SetX87ControlWord(kProgramWord);
        const std::string formatted = [&] {
            try {
                const Extended value = ReadOperand(text);  // before any other x87 work
                return std::string("value ") + (value == Extended(2.5) ? "2,5" : "wrong");
            } catch (const EConvertError& error) {
                return error.Message();
            }
        }();
        const unsigned flags = PendingFloatFlags();
        SetX87ControlWord(kAllMaskedWord);
        EXPECT_EQ(flags, 0u) << text;
        EXPECT_EQ(formatted, outcome) << text;
    }
}

}  // namespace
}  // namespace trov
