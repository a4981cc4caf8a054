// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The texts that the web page takes from the core (src/web/WebCore.h), under node.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <trov/NumberText.h>

#include "WebCore.h"

namespace trov::web {
namespace {

// Only a one-byte ASCII text is taken as it stands. Empty text and ",," fail on length, while the
// last two rows are single characters that take two bytes each in UTF-8, so they also give the
// point.
TEST(WebCore, SeparatorIsOneAsciiCharacterElseAPoint) {
    const struct {
        const char* text;
        char separator;
    } rows[] = {
        {",", ','},        {".", '.'},  {"'", '\''},
        {"", '.'},         {",,", '.'}, {"\xD9\xAB", '.'},  // U+066B, the Arabic decimal separator
        {"\xC2\xB7", '.'},                                  // U+00B7, a middle dot
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SeparatorFromLanguage(row.text), row.separator) << row.text;
    }
}

TEST(WebCore, CalculationShowsEachCaptionThenGivesTheLogWithCrLf) {
    // The separator is shared state, not an argument of CalculateForPage, so a test that
    // calculates sets it first instead of relying on which test ran before. Here it decides the
    // comma in 0,666666666666667.
    SetDecimalSeparator(',');
    std::vector<std::pair<ResultKind, std::string>> shown;
    // The callback gets the four result captions in order, without line ends. The two operand
    // lines appear only in the returned log, where each line closes with CR LF.
    const Outcome outcome = CalculateForPage(
        "2", "3", [&](ResultKind kind, const std::string& c) { shown.emplace_back(kind, c); });
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text,
              "число A=2\r\nчисло B=3\r\n5 - сумма\r\n-1 - разность\r\n6 - произведение\r\n"
              "0,666666666666667 - частное\r\n");
    // ASSERT stops the test here on a wrong count, since shown[3] below would otherwise read past
    // the end.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3],
              std::make_pair(ResultKind::Quotient, std::string("0,666666666666667 - частное")));
}

TEST(WebCore, ErrorsComeWithTheirClassAndTheBoxText) {
    SetDecimalSeparator(',');
    const struct {
        const char* a;
        const char* b;
        // Number of captions delivered before the failure. Dividing by zero fails at the last
        // step, after sum, difference and product, hence 3. 1E308 + 1E308 exceeds the largest
        // double, about 1.8E308, so the sum itself fails and nothing is shown; "abc" fails before
        // any arithmetic.
        std::size_t shown;
        const char* errorClass;
        const char* text;
    } rows[] = {
        {"1", "0", 3, "EZeroDivide", "Floating point division by zero."},
        {"0", "0", 3, "EInvalidOp", "Invalid floating point operation."},
        {"1E308", "1E308", 0, "EOverflow", "Floating point overflow."},
        {"abc", "1", 0, "EConvertError", "'abc' is not a valid floating point value."},
    };
    for (const auto& row : rows) {
        std::size_t shown = 0;
        const Outcome outcome =
            CalculateForPage(row.a, row.b, [&](ResultKind, const std::string&) { ++shown; });
        EXPECT_FALSE(outcome.ok) << row.a;
        EXPECT_EQ(shown, row.shown) << row.a;
        EXPECT_EQ(outcome.errorClass, row.errorClass) << row.a;
        EXPECT_EQ(outcome.text, row.text) << row.a;
    }
}

TEST(WebCore, LogBytesAreCp1251WithCrLf) {
    const struct {
        const char* shown;
        std::string bytes;
    } rows[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"число A=2\n", "\xF7\xE8\xF1\xEB\xEE A=2\r\n"},
        {"€ ≠", "\x88 ?"},  // the euro sign is 0x88 in code page 1251; "≠" has no code there
    };
    // Each LF gains its own CR, even in an empty line, and a text without a final line end gets
    // none added.
    for (const auto& row : rows) {
        EXPECT_EQ(LogFileBytes(row.shown), row.bytes) << row.shown;
    }
    EXPECT_EQ(LogFileBytes(StartLogText()), std::string(StartLogText()));  // ASCII, CR LF kept
}

// The last character decides: "-" is 45 and "." is 46, so both stay, while "/" is 47 and gains a
// period, as does "?" at 63. Empty text has no last character and stays empty.
TEST(WebCore, ErrorBoxTextAddsAPeriodAfterCodesAbove46) {
    const struct {
        const char* message;
        const char* text;
    } rows[] = {
        {"", ""},       {"done.", "done."},    {"stop!", "stop!"},
        {"(a)", "(a)"}, {"why?", "why?."},     {"a/", "a/."},
        {"x1", "x1."},  {"ошибка", "ошибка."}, {"line\n", "line\n"},
        {"a-", "a-"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ErrorBoxText(row.message), row.text) << row.message;
    }
}

// Trailing periods, spaces and line ends collapse into a single period, so "Not allowed.. \n" and
// "Not allowed" give the same text. With an empty description the message ends in the space after
// the file name's period, and no further period follows.
TEST(WebCore, CreateErrorCutsTheDescriptionAsTheSystemsAre) {
    const struct {
        const char* description;
        const char* text;
    } rows[] = {
        {"Not allowed.", "Cannot create file \"log.txt\". Not allowed."},
        {"Not allowed.. \n", "Cannot create file \"log.txt\". Not allowed."},
        {"Not allowed", "Cannot create file \"log.txt\". Not allowed."},
        {"", "Cannot create file \"log.txt\". "},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CreateErrorText("log.txt", row.description), row.text) << row.description;
    }
    EXPECT_EQ(WriteErrorText(), "Stream write error.");
}

}  // namespace
}  // namespace trov::web
