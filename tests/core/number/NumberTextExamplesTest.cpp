// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The worked examples of NumberText.h, run as they stand, and a check that the header shows
// exactly these examples, no more and no fewer, in this order.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <trov/Errors.h>
#include <trov/NumberText.h>

#include "HexFloat.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

// Keeps a table of worked examples and tests it from two sides. One test runs each row through
// ReadOperand or FormatResult with a comma as the decimal separator. The other reads the header as
// plain text and compares its example lines with the line fields of the table. Nothing ties a
// row's line to its text and value, so the three have to be edited together, and the header with
// them.
enum class Use {
    Read,          // ReadOperand(text) gives value, bit for bit (sign of zero included)
    Reject,        // ReadOperand(text) throws EConvertError naming the text
    ReadAsDouble,  // ReadOperand(text), rounded to a double, gives value
    Format,        // FormatResult(value) gives text
};

// The use decides the roles: text is the input when reading and the expected output for Format,
// where value is the input. Reject rows carry 0 as value, which RunExample doesn't look at.
struct Example {
    const char* line;  // the example line of the header, after "//   "
    Use use;
    const char* text;
    Extended value;
};

// In the order of the header. Values to format are doubles, as the calculation passes them.
const Example kExamples[] = {
    {R"("1,5" -> 1.5)", Use::Read, "1,5", 1.5L},
    {R"("  -2,5 " -> -2.5)", Use::Read, "  -2,5 ", -2.5L},
    {R"(",5" -> 0.5)", Use::Read, ",5", 0.5L},
    {R"("5," -> 5)", Use::Read, "5,", 5.0L},
    {R"("," -> 0)", Use::Read, ",", 0.0L},
    {R"("-0" -> -0)", Use::Read, "-0", -0.0L},
    {R"("1E" -> 1)", Use::Read, "1E", 1.0L},
    {R"("1E+3" -> 1000)", Use::Read, "1E+3", 1000.0L},
    {R"("-12,50E3" -> -12500)", Use::Read, "-12,50E3", -12500.0L},
    {R"("0001" -> 1)", Use::Read, "0001", 1.0L},
    {R"("187876131233047068208" -> 187876131233047068192)", Use::Read, "187876131233047068208",
     187876131233047068192.0L},
    {R"("1E0500" -> 0xF.9B2FF649B8695D7p+1657)", Use::Read, "1E0500", 0xF.9B2FF649B8695D7p+1657L},
    {R"("1E4932" -> 0xD.72CB2A95C7EF6CDp+16380)", Use::Read, "1E4932", 0xD.72CB2A95C7EF6CDp+16380L},
    {R"("1E-4999" -> 0)", Use::Read, "1E-4999", 0.0L},
    {R"("" -> rejected)", Use::Reject, "", 0},
    {R"("   " -> rejected)", Use::Reject, "   ", 0},
    {R"("+" -> rejected)", Use::Reject, "+", 0},
    {R"("E5" -> rejected)", Use::Reject, "E5", 0},
    {R"("1.5" -> rejected)", Use::Reject, "1.5", 0},
    {R"("1,2,3" -> rejected)", Use::Reject, "1,2,3", 0},
    {R"("1 000" -> rejected)", Use::Reject, "1 000", 0},
    {R"("+ 5" -> rejected)", Use::Reject, "+ 5", 0},
    {R"("\t5" -> rejected)", Use::Reject, "\t5", 0},
    {R"("1EE3" -> rejected)", Use::Reject, "1EE3", 0},
    {R"("1E5000" -> rejected)", Use::Reject, "1E5000", 0},
    {R"("1E-5000" -> rejected)", Use::Reject, "1E-5000", 0},
    {R"("2E4932" -> rejected)", Use::Reject, "2E4932", 0},
    {R"("1E126" -> 0xB.D176620A501FCp+415)", Use::Read, "1E126", 0xB.D176620A501FCp+415L},
    {R"("1E126" as a double -> 0x1.7A2ECC414A040p+418)", Use::ReadAsDouble, "1E126",
     0x1.7A2ECC414A040p+418},
    {R"("37E46" as a double -> 0x1.033D7ECA0ADEEp+158)", Use::ReadAsDouble, "37E46",
     0x1.033D7ECA0ADEEp+158},
    {R"(0.0001 -> "0,0001")", Use::Format, "0,0001", 0.0001},
    {R"(0.00009999 -> "9,999E-5")", Use::Format, "9,999E-5", 0.00009999},
    {R"(-0.000012 -> "-1,2E-5")", Use::Format, "-1,2E-5", -0.000012},
    {R"(-123456.789 -> "-123456,789")", Use::Format, "-123456,789", -123456.789},
    {R"(999999999999999 -> "999999999999999")", Use::Format, "999999999999999", 999999999999999.0},
    {R"(1E15 -> "1E15")", Use::Format, "1E15", 1E15},
    {R"(999999999999999.9 -> "1E15")", Use::Format, "1E15", 999999999999999.9},
    {R"(1.5E20 -> "1,5E20")", Use::Format, "1,5E20", 1.5E20},
    {R"(-DBL_MAX -> "-1,79769313486232E308")", Use::Format, "-1,79769313486232E308", -DBL_MAX},
    {R"(-1.23456789012346E-100 -> "-1,23456789012346E-100")", Use::Format, "-1,23456789012346E-100",
     -1.23456789012346E-100},
    {R"(45.0 / 158.0 -> "0,284810126582279")", Use::Format, "0,284810126582279", 45.0 / 158.0},
    {R"(1000000000000005 -> "1,00000000000001E15")", Use::Format, "1,00000000000001E15",
     1000000000000005.0},
    {R"(1000000000000015 -> "1,00000000000002E15")", Use::Format, "1,00000000000002E15",
     1000000000000015.0},
};

// The equality operator takes +0 and -0 as equal, so the sign is compared as well; without it "-0"
// could read as 0 unnoticed.
bool SameBits(Extended a, Extended b) {
    return a == b && SignBit(a) == SignBit(b);
}

// What the example gives in fact, in the words of its line, or the failure.
void RunExample(const Example& example) {
    // Adds the header line to each failure reported in this scope, so a failure inside the loop
    // names its row.
    SCOPED_TRACE(example.line);
    switch (example.use) {
        case Use::Read: {
            const Extended value = ReadOperand(example.text);
            EXPECT_TRUE(SameBits(value, example.value)) << "read as " << Hex(value);
            break;
        }
        case Use::Reject:
            // A normal return is recorded as a failure with the value that came out. Only
            // EConvertError is caught; an exception of another type leaves the function and ends
            // the loop over the examples.
            try {
                const Extended value = ReadOperand(example.text);
                ADD_FAILURE() << "accepted as " << Hex(value);
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.Message(), std::string("'") + example.text +
                                               "' is not a valid floating point value");
            }
            break;
        case Use::ReadAsDouble: {
            // The second rounding happens in this cast. "1E126" reads with the significand
            // BD176620A501FC00, exactly halfway between two doubles; the tie goes to the even one,
            // up to BD176620A5020000, which is 0x1.7A2ECC414A040p+418.
            const double value = static_cast<double>(ReadOperand(example.text));
            EXPECT_EQ(value, static_cast<double>(example.value)) << "read as " << Hex(value);
            break;
        }
        case Use::Format: {
            const std::string text = FormatResult(example.value);
            EXPECT_EQ(text, example.text);
            // 22 is a sign, 15 digits, a separator, "E", the exponent's sign and three exponent
            // digits: 1 + 15 + 1 + 1 + 1 + 3. The example "-1,23456789012346E-100" reaches it.
            EXPECT_LE(text.size(), 22u);
            break;
        }
    }
}

TEST(NumberTextExamples, EveryExampleOfTheHeaderHolds) {
    // The table is written with commas, so the separator must be set before the first row runs and
    // stay so until the last.
    const SavedDecimalSeparator comma(',');
    for (const Example& example : kExamples) {
        RunExample(example);
    }
}

// The example lines of the header: comment lines indented by three blanks that hold " -> ".
std::vector<std::string> ExampleLinesOf(const char* path) {
    // A file that can't be opened yields an empty list, not an error; the caller has to check for
    // that.
    std::ifstream header(path);
    std::vector<std::string> lines;
    const std::string indent = "//   ";
    for (std::string line; std::getline(header, line);) {
        // The indent must start in the first column. What follows it is kept to the end of the
        // line, so even a trailing blank in the header breaks the match.
        if (line.starts_with(indent) && line.find(" -> ") != std::string::npos) {
            lines.push_back(line.substr(indent.size()));
        }
    }
    return lines;
}

TEST(NumberTextExamples, TheHeaderShowsExactlyTheseExamples) {
    const std::vector<std::string> shown = ExampleLinesOf(TROV_NUMBER_TEXT_HEADER);
    // Stops here on an empty list, so that an unreadable path is reported as such and not as a
    // difference in every example.
    ASSERT_FALSE(shown.empty()) << "no example lines read from " << TROV_NUMBER_TEXT_HEADER;
    std::vector<std::string> tested;
    for (const Example& example : kExamples) {
        tested.emplace_back(example.line);
    }
    // Comparing whole vectors covers wording, order, count and duplicates in one step.
    EXPECT_EQ(shown, tested);
}

}  // namespace
}  // namespace trov
