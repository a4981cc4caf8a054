// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <trov/Calculation.h>
#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/BitCast.h>
#include <trov/detail/Calculation.h>
#include <trov/detail/FloatControl.h>

#include "../extended/ControlWordTest.h"
#include "HexFloat.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

constexpr ResultKind kShownOrder[] = {ResultKind::Sum, ResultKind::Difference, ResultKind::Product,
                                      ResultKind::Quotient};

// What one call of Calculate did: the captions it showed, in order, the lines it returned,
// and the exact class and message of the error it raised, if any.
struct Outcome {
    std::vector<ResultKind> shownKinds;
    std::vector<std::string> shownCaptions;
    std::vector<std::string> lines;
    std::type_index error = typeid(void);
    std::string message;
};

Outcome RunCalculation(std::string_view a, std::string_view b) {
    Outcome outcome;
    try {
        outcome.lines = Calculate(a, b, [&](ResultKind kind, const std::string& caption) {
            outcome.shownKinds.push_back(kind);
            outcome.shownCaptions.push_back(caption);
        });
    } catch (const Exception& error) {
        outcome.error = typeid(error);
        outcome.message = error.Message();
    }
    return outcome;
}

// One calculation: the operand texts, the captions it must show (in the order sum,
// difference, product, quotient) and the error it must end with (typeid(void): none).
struct CalculationCase {
    const char* a;
    const char* b;
    std::vector<std::string> captions;
    std::type_index error;
    const char* message;
};

const std::type_index kNoError = typeid(void);
const char* const kOverflow = "Floating point overflow";
// All four results of 2 and 3, and of 1,063 and 2,525, whose product is a tie.
const std::vector<std::string> kTwoAndThreeCaptions = {
    "5 - сумма", "-1 - разность", "6 - произведение", "0,666666666666667 - частное"};
const std::vector<std::string> kProductTieCaptions = {
    "3,588 - сумма", "-1,462 - разность", "2,684075 - произведение", "0,420990099009901 - частное"};

// The tables are written with "," as the decimal separator.
class CalculationTest : public ::testing::Test {
protected:
    // Checks one calculation: the captions it showed, in order, the lines it returned and the
    // error it raised.
    static void Expect(const CalculationCase& c) {
        SCOPED_TRACE(testing::Message() << "A \"" << c.a << "\", B \"" << c.b << "\"");
        const Outcome outcome = RunCalculation(c.a, c.b);
        EXPECT_EQ(outcome.shownCaptions, c.captions);
        ASSERT_LE(outcome.shownKinds.size(), std::size(kShownOrder));
        for (std::size_t i = 0; i < outcome.shownKinds.size(); ++i) {
            EXPECT_EQ(outcome.shownKinds[i], kShownOrder[i]) << "caption " << i;
        }
        EXPECT_EQ(outcome.error.name(), std::string(c.error.name()));
        EXPECT_EQ(outcome.message, c.message);
        if (c.error == kNoError) {
            std::vector<std::string> lines{"число A=" + std::string(c.a),
                                           "число B=" + std::string(c.b)};
            lines.insert(lines.end(), c.captions.begin(), c.captions.end());
            EXPECT_EQ(outcome.lines, lines);
        } else {
            EXPECT_TRUE(outcome.lines.empty());
        }
    }

private:
    SavedDecimalSeparator separator_{','};
};

// Puts the x87 unit at 53-bit precision, as a library may leave it, and returns that word.
std::uint16_t ReducePrecision() {
    const std::uint16_t reduced = WithPrecision(X87ControlWord(), kPrecision53);
    SetX87ControlWord(reduced);
    return reduced;
}

TEST(ResultNameTest, NamesEachResult) {
    const struct {
        ResultKind kind;
        std::string_view name;
    } cases[] = {
        {ResultKind::Sum, "сумма"},
        {ResultKind::Difference, "разность"},
        {ResultKind::Product, "произведение"},
        {ResultKind::Quotient, "частное"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultName(c.kind), c.name) << static_cast<int>(c.kind);
    }
}

TEST_F(CalculationTest, ShowsTheResultsThatSucceededAndStopsAtTheFirstError) {
    const CalculationCase cases[] = {
        {"2", "3", kTwoAndThreeCaptions, kNoError, ""},
        {"0,1",
         "0,2",
         {"0,3 - сумма", "-0,1 - разность", "0,02 - произведение", "0,5 - частное"},
         kNoError,
         ""},
        {"1,5",
         "-2,5",
         {"-1 - сумма", "4 - разность", "-3,75 - произведение", "-0,6 - частное"},
         kNoError,
         ""},
        {"1",
         "0",
         {"1 - сумма", "1 - разность", "0 - произведение"},
         typeid(EZeroDivide),
         "Floating point division by zero"},
        {"1",
         "-0",
         {"1 - сумма", "1 - разность", "0 - произведение"},
         typeid(EZeroDivide),
         "Floating point division by zero"},
        {"0",
         "0",
         {"0 - сумма", "0 - разность", "0 - произведение"},
         typeid(EInvalidOp),
         "Invalid floating point operation"},
        {"-0",
         "-0",
         {"0 - сумма", "0 - разность", "0 - произведение"},
         typeid(EInvalidOp),
         "Invalid floating point operation"},
        {"-0",
         "5",
         {"5 - сумма", "-5 - разность", "0 - произведение", "0 - частное"},
         kNoError,
         ""},
        // A underflows to zero.
        {"1E-400",
         "1",
         {"1 - сумма", "-1 - разность", "0 - произведение", "0 - частное"},
         kNoError,
         ""},
        // The product underflows to zero.
        {"1E-200",
         "1E-200",
         {"2E-200 - сумма", "0 - разность", "0 - произведение", "1 - частное"},
         kNoError,
         ""},
        {"1E308", "1E308", {}, typeid(EOverflow), kOverflow},
        {"-1E308", "-1E308", {}, typeid(EOverflow), kOverflow},
        {"1E308", "-1E308", {"0 - сумма"}, typeid(EOverflow), kOverflow},
        {"1E200", "1E200", {"2E200 - сумма", "0 - разность"}, typeid(EOverflow), kOverflow},
        {"1E300",
         "1E-10",
         {"1E300 - сумма", "1E300 - разность", "1E290 - произведение"},
         typeid(EOverflow),
         kOverflow},
        // A beyond the double range is reported before B is read, even when B is rejected.
        {"1E400", "xyz", {}, typeid(EOverflow), kOverflow},
        {"-1E400", "1", {}, typeid(EOverflow), kOverflow},
        {"2", "1E400", {}, typeid(EOverflow), kOverflow},
        {"1E4999", "2", {}, typeid(EConvertError), "'1E4999' is not a valid floating point value"},
        // With both operands rejected the message names A.
        {"abc", "def", {}, typeid(EConvertError), "'abc' is not a valid floating point value"},
        {"2", " x y ", {}, typeid(EConvertError), "' x y ' is not a valid floating point value"},
        {"", "2", {}, typeid(EConvertError), "'' is not a valid floating point value"},
    };
    for (const CalculationCase& c : cases) {
        Expect(c);
    }
}

TEST_F(CalculationTest, LogKeepsTheOperandTextsExactlyAsTyped) {
    const CalculationCase cases[] = {
        {" 2", "3 ", kTwoAndThreeCaptions, kNoError, ""},
        {"+2,0", "3e0", kTwoAndThreeCaptions, kNoError, ""},
    };
    for (const CalculationCase& c : cases) {
        Expect(c);
    }
}

// Each result is the exact result rounded to a 64-bit significand and then to a double. The
// cases are those where a single rounding to a double gives the neighbouring double.
TEST_F(CalculationTest, ResultsAreRoundedTwice) {
    struct Case {
        const char* name;
        ResultKind kind;
        double a;
        double b;
        double twice;
        double once;
    };
    const Case cases[] = {
        // 1 + 2^-53 + 2^-65: a quarter unit in the extended format, so it rounds to the tie
        // 1 + 2^-53, which goes to the even 1.
        {"sum", ResultKind::Sum, 1.0, 0x1.002p-53, 1.0, 0x1.0000000000001p+0},
        {"difference", ResultKind::Difference, 1.0, -0x1.002p-53, 1.0, 0x1.0000000000001p+0},
        // 1.063 * 2.525 lies, in extended precision, halfway between two doubles.
        {"product", ResultKind::Product, 1.063, 2.525, 0x1.578fc504816fp+1, 0x1.578fc504816efp+1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double result = ComputeResult(c.kind, c.a, c.b);
        EXPECT_EQ(trov::BitCast<std::uint64_t>(result), trov::BitCast<std::uint64_t>(c.twice))
            << Hex(result);
        ASSERT_NE(c.twice, c.once);
    }
    // The single rounding that the table contrasts with, as the SSE unit does it.
    volatile double a = 1.063;
    volatile double b = 2.525;
    EXPECT_EQ(a * b, 0x1.578fc504816efp+1);
}

TEST_F(CalculationTest, TieOfTheProductGoesToTheEvenDoubleNearest2684075) {
    const double a = ReadDoubleOperand("1,063");
    const double b = ReadDoubleOperand("2,525");
    EXPECT_EQ(a, 1.063);
    EXPECT_EQ(b, 2.525);
    const double product = ComputeResult(ResultKind::Product, a, b);
    EXPECT_EQ(trov::BitCast<std::uint64_t>(product), trov::BitCast<std::uint64_t>(2.684075))
        << Hex(product);
    const Outcome outcome = RunCalculation("1,063", "2,525");
    ASSERT_EQ(outcome.shownCaptions.size(), 4u);
    EXPECT_EQ(outcome.shownCaptions[2], "2,684075 - произведение");
}

TEST_F(CalculationTest, ResultRoundingDownToTheLargestDoubleIsNoOverflow) {
    // Half a unit of the largest double is 2^970, about 9.98E291.
    struct Case {
        const char* name;
        ResultKind kind;
        double a;
        double b;
        double expected;  // 0 for the overflow
    };
    const Case cases[] = {
        {"sum below the half unit", ResultKind::Sum, DBL_MAX, 9e291, DBL_MAX},
        {"negative sum below the half unit", ResultKind::Sum, -DBL_MAX, -9e291, -DBL_MAX},
        {"sum at the half unit", ResultKind::Sum, DBL_MAX, 0x1p970, 0},
        {"sum above the half unit", ResultKind::Sum, DBL_MAX, 1.1e292, 0},
        {"quotient just above", ResultKind::Quotient, DBL_MAX, 1 - 0x1p-53, 0},
        {"product just above", ResultKind::Product, DBL_MAX, 1 + 0x1p-52, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected == 0) {
            EXPECT_THROW(ComputeResult(c.kind, c.a, c.b), EOverflow);
        } else {
            EXPECT_EQ(ComputeResult(c.kind, c.a, c.b), c.expected);
        }
    }
    Expect({"1,7976931348623157E308",
            "9E291",
            {"1,79769313486232E308 - сумма", "1,79769313486232E308 - разность"},
            typeid(EOverflow),
            kOverflow});
}

TEST_F(CalculationTest, OperandBeyondTheDoubleRangeOverflowsOnlyWhenItRoundsUp) {
    EXPECT_EQ(ReadDoubleOperand("1,7976931348623158E308"), DBL_MAX);
    EXPECT_THROW(ReadDoubleOperand("1,797693134862316E308"), EOverflow);
    EXPECT_THROW(ReadDoubleOperand("1E4932"), EOverflow);
    EXPECT_EQ(ReadDoubleOperand("-1E-400"), 0.0);
    EXPECT_TRUE(std::signbit(ReadDoubleOperand("-1E-400")));
}

TEST_F(CalculationTest, FailedCalculationLeavesTheNextOneUnaffected) {
    // Start with no flag pending: an earlier test may have left one, which the calculation
    // clears, and the control register compared below holds the SSE flags too.
    ClearFloatFlags();
    const std::uint16_t x87 = X87ControlWord();
    const std::uint32_t sse = SseControlWord();
    const struct {
        const char* a;
        const char* b;
    } failures[] = {{"1E308", "1E308"}, {"1", "0"}, {"0", "0"}, {"1E400", "1"}, {"abc", "1"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(testing::Message()
                     << "after A \"" << failure.a << "\", B \"" << failure.b << "\"");
        EXPECT_NE(RunCalculation(failure.a, failure.b).error, kNoError);
        EXPECT_EQ(X87ControlWord(), x87);
        EXPECT_EQ(SseControlWord(), sse);
        EXPECT_EQ(PendingFloatFlags(), 0u);
        Expect({"2", "3", kTwoAndThreeCaptions, kNoError, ""});
        Expect({"1,063", "2,525", kProductTieCaptions, kNoError, ""});
    }
}

// A library may leave the x87 unit at 53-bit precision; the calculation must not depend on the
// caller's setting and must give it back, also after an error.
TEST_F(CalculationTest, CallersReducedPrecisionChangesNothingAndIsKept) {
    const SavedControlWords saved;
    const std::uint16_t reduced = ReducePrecision();

    const double product = ComputeResult(ResultKind::Product, 1.063, 2.525);
    const double sum = ComputeResult(ResultKind::Sum, 1.0, 0x1.002p-53);
    const std::uint16_t afterSteps = X87ControlWord();
    const Outcome good = RunCalculation("1,063", "2,525");
    const std::uint16_t afterGood = X87ControlWord();
    const Outcome failed = RunCalculation("1E308", "1E308");
    const std::uint16_t afterFailed = X87ControlWord();

    saved.Restore();
    EXPECT_EQ(trov::BitCast<std::uint64_t>(product), trov::BitCast<std::uint64_t>(2.684075))
        << Hex(product);
    EXPECT_EQ(sum, 1.0) << Hex(sum);
    EXPECT_EQ(good.error, kNoError);
    EXPECT_EQ(good.shownCaptions, kProductTieCaptions);
    EXPECT_EQ(failed.error.name(), std::string(typeid(EOverflow).name()));
    EXPECT_EQ(afterSteps, reduced);
    EXPECT_EQ(afterGood, reduced);
    EXPECT_EQ(afterFailed, reduced);
}

// The caption callback runs with the caller's floating-point settings, not the calculation's.
TEST_F(CalculationTest, ShowsEachCaptionInTheCallersEnvironment) {
    const SavedControlWords saved;
    const std::uint16_t reduced = ReducePrecision();
    std::vector<std::uint16_t> seen;
    Calculate("2", "3", [&](ResultKind, const std::string&) { seen.push_back(X87ControlWord()); });
    saved.Restore();
    EXPECT_EQ(seen, std::vector<std::uint16_t>(4, reduced));
}

}  // namespace
}  // namespace trov
