// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Reading an operand text in two steps, for ReadOperand (NumberText.h): taking the text apart,
// which needs no floating point, and computing its value, which needs the x87 precision
// control at 64 bits and rounding to nearest.

#include <optional>
#include <string_view>

#include <trov/Extended.h>

namespace trov {

// An operand text taken apart: for " -12,50E3 " with the separator ',', negative, the integer
// digits "12", the fraction digits "50" and the exponent 3.
struct OperandParts {
    bool negative = false;
    std::string_view integer;   // the digits before the separator
    std::string_view fraction;  // the digits after it
    int exponent = 0;           // the signed integer after 'E' or 'e'; 0 without one
};

// The parts of a text of the form blanks, sign, mantissa, exponent, blanks (as ReadOperand
// describes it), or nothing for a text of another form.
std::optional<OperandParts> ParseOperand(std::string_view text, char separator);

// The value of the parts: N * 10^k with their sign, where N is the integer formed by all their
// digits and k the exponent less the count of fraction digits. Nothing when N or the value is
// infinite. The caller has established the extended-precision environment.
std::optional<Extended> ValueOf(const OperandParts& parts);

// The same value for parts of at most 18 significant digits whose k lies from -19 to 19, found
// with integer arithmetic alone (ExactScaledDecimal): it needs no floating-point environment.
// Nothing for other parts.
std::optional<Extended> ExactValueOf(const OperandParts& parts);

}  // namespace trov
