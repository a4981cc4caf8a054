// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

enum class ResultKind { Sum, Difference, Product, Quotient };

// The Russian name of a result, in UTF-8: "сумма", "разность", "произведение" or "частное".
// A result's caption is its number, kCaptionSeparator and this name ("5 - сумма"); a result
// label shows the name alone until the first calculation.
std::string_view ResultName(ResultKind kind);

// Between a result's number and its name in the result's caption.
inline constexpr std::string_view kCaptionSeparator = " - ";

// Reads the operand texts A and B with ReadOperand (NumberText.h) and rounds each to a double;
// then computes, in the order sum, difference, product, quotient, each exact result of the two
// doubles rounded to a 64-bit significand and then to a double, and formats it with
// FormatResult. Calls showResult with each finished caption ("5 - сумма"), then returns the six
// log lines: "число A=" and "число B=" followed by the texts exactly as given, and the four
// captions. Throws at the first failing step; the captions already shown stay shown:
//   EConvertError   A, then B, is rejected (with both rejected, the message names A);
//   EOverflow       a value that is finite as an extended value but not as a double (an
//                   operand such as "1E400", or a result), "Floating point overflow";
//   EInvalidOp      the quotient 0 / 0, "Invalid floating point operation";
//   EZeroDivide     any other quotient by zero (either sign), "Floating point division by zero".
//
// With the decimal separator ',':
//   A "2", B "3"          shows and logs "5 - сумма", "-1 - разность", "6 - произведение",
//                         "0,666666666666667 - частное"
//   A "1", B "0"          shows "1 - сумма", "1 - разность", "0 - произведение", then throws
//                         EZeroDivide
//   A "1E308", B "-1E308" shows "0 - сумма", then throws EOverflow for the difference
//   A "1E400", B "xyz"    throws EOverflow for A before B is read
//   A "abc", B "def"      throws EConvertError("'abc' is not a valid floating point value")
std::vector<std::string> Calculate(
    std::string_view textA, std::string_view textB,
    const std::function<void(ResultKind, const std::string&)>& showResult);

}  // namespace trov
