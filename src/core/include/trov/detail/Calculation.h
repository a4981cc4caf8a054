// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The single steps of Calculate, for the calculation's own tests. Each step establishes the
// extended-precision floating-point environment for itself and gives the caller's back.

#include <string_view>

#include <trov/Calculation.h>

namespace trov {

// The operand text read by ReadOperand and rounded to a double (to nearest, ties to even).
// Throws EConvertError for a rejected text and EOverflow when the value exceeds the double
// range.
double ReadDoubleOperand(std::string_view text);

// The operation of `kind` on a and b: the exact result rounded to a 64-bit significand and then
// to a double. Throws EInvalidOp for a quotient of two zeros, EZeroDivide for any other quotient
// by zero (either sign) and EOverflow when the rounded result exceeds the double range.
double ComputeResult(ResultKind kind, double a, double b);

}  // namespace trov
