// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Number texts: reading an operand text into an extended value, and writing a value as the text
// of a result. Both use one decimal separator, a single ASCII byte set by SetDecimalSeparator.
//
// Terms used below, for an accepted text such as " -12,50E3 " (separator ','):
//   digits  the decimal digits before and after the separator, in order: 1, 2, 5, 0.
//   N       the integer formed by all the digits: 1250.
//   F       the count of digits after the separator, the fraction digits: 2.
//   X       the exponent, the signed integer after 'E' or 'e'; 0 when there is none: 3.
//   k       X - F, the power of ten that scales N to the magnitude: 1.
// The value is -(N * 10^k) = -12500.
//
// The examples below are written with the separator ','. Each example line, an input, an arrow
// and the result, is a row of the table in tests/core/NumberTextExamplesTest.cpp, which runs
// every row and checks that this header shows exactly the rows of the table.

#include <string>
#include <string_view>

#include <trov/Extended.h>

namespace trov {

// The decimal separator for reading and writing numbers; '.' until the first call. Start-up and
// locale changes call SetDecimalSeparator.
void SetDecimalSeparator(char separator);
char DecimalSeparator();

// Reads an operand text. The text is UTF-8, of which only ASCII bytes have a meaning: every
// byte of a multi-byte character is a character no number holds. It is taken whole, and must
// consist of, in this order:
//   blanks     any number of ' ' (and no other white space);
//   sign       '+', '-' or none;
//   mantissa   digits with at most one separator among, before or after them; at least one
//              digit or the separator;
//   exponent   or none: 'E' or 'e', then '+', '-' or no sign, then digits, possibly none
//              (X = 0). Leading zeros of the exponent are skipped; then digits are taken until
//              |X| reaches 500 or more, and a digit after that is left over;
//   blanks     any number of ' ', then the end of the text.
// The value is made in three steps, each operation rounded to the 64-bit significand, to
// nearest with ties to even:
//   1. N: starting from 0, for each digit n := n * 10, then n := n + digit. Exact while n stays
//      below 2^64; beyond, a step may round.
//   2. N * 10^k by ScaleByPowerOfTen.
//   3. The sign, so that "-0" gives -0.
// A text is rejected when it does not have the form above, or when N or N * 10^k is infinite
// (beyond the largest extended value, about 1.18973149535723E4932). A value below the smallest
// one becomes a denormal number or zero and is accepted.
// Throws EConvertError with the message "'<text>' is not a valid floating point value", the
// text in it byte for byte, on a rejected text.
//
// Accepted:
//   "1,5" -> 1.5
//   "  -2,5 " -> -2.5
//   ",5" -> 0.5
//   "5," -> 5
//   "," -> 0
//   "-0" -> -0
//   "1E" -> 1
//   "1E+3" -> 1000
//   "-12,50E3" -> -12500
//   "0001" -> 1
//   "187876131233047068208" -> 187876131233047068192
// (18787613123304706820 * 10 + 8 rounds down to ...192.)
//   "1E0500" -> 0xF.9B2FF649B8695D7p+1657
// (10^500 to within a few units in the last place.)
//   "1E4932" -> 0xD.72CB2A95C7EF6CDp+16380
//   "1E-4999" -> 0
// Rejected:
//   "" -> rejected
//   "   " -> rejected
//   "+" -> rejected
//   "E5" -> rejected
//   "1.5" -> rejected
//   "1,2,3" -> rejected
//   "1 000" -> rejected
//   "+ 5" -> rejected
//   "\t5" -> rejected
//   "1EE3" -> rejected
//   "1E5000" -> rejected
//   "1E-5000" -> rejected
//   "2E4932" -> rejected
// ('.' is not the separator, a tab is not a blank, the exponent stops at 500 and leaves the last
// "0" over, 2 * 10^4932 is beyond the largest extended value.)
// Rounded twice: an operand read here and then rounded to a double (53 bits) by its caller may
// differ from the double nearest to its text. "1E126" is read as 10^30 * 10^96 rounded to 64
// bits, which lies exactly between two doubles; the tie goes to the even one, the double above
// the one nearest to 10^126 (0x1.7A2ECC414A03Fp+418):
//   "1E126" -> 0xB.D176620A501FCp+415
//   "1E126" as a double -> 0x1.7A2ECC414A040p+418
//   "37E46" as a double -> 0x1.033D7ECA0ADEEp+158
// (1.0000000000000001E126 and 3.6999999999999996E47, each a unit in the last place away from
// the double nearest to its text.)
//
// Never raises a floating-point error, whatever the caller's floating-point settings; they are
// back in force and no exception flag is pending when it returns or throws.
Extended ReadOperand(std::string_view text);

// v * 10^k. With |k| = 512 a + 32 b + c (0 <= b < 16, 0 <= c < 32), v is multiplied (k > 0) or
// divided (k < 0) by 10^c, then by 10^(32 b) unless b = 0, then by 10^(512 a) unless a = 0:
// each factor the extended value nearest to that power, each step rounded to 64 bits. Beyond
// the tables the result does not depend on v: positive infinity for k >= 5120, positive zero
// for k <= -5120. (Reading gets there only with a long fraction: "0," followed by 5200 zeros
// and a "1" reads as 0.)
Extended ScaleByPowerOfTen(Extended v, int k);

// The text of a finite value with at most 15 significant digits: at most 22 characters for a
// double. The digits come from two roundings:
//   1. The magnitude is scaled by a power of ten (ScaleByPowerOfTen) and rounded to the
//      nearest integer W of exactly 18 digits.
//   2. W is cut to 15 digits, rounding half up: a 16th digit of 5 or more adds one to the 15th,
//      whatever follows it. Trailing zeros are dropped.
// Fixed notation is used for 10^-4 <= |v| < 10^15, |v| the value rounded to those digits;
// scientific notation otherwise: the first digit, the separator and the other digits if there
// are any, 'E' and the power of ten, with '-' but no '+' and no leading zeros. Zero and -0
// give "0". Infinities and NaN, which the calculation never passes, give "INF", "-INF" and
// "NAN".
//
// The values in the examples are doubles, as the calculation passes them.
// Fixed or scientific:
//   0.0001 -> "0,0001"
//   0.00009999 -> "9,999E-5"
//   -0.000012 -> "-1,2E-5"
//   -123456.789 -> "-123456,789"
//   999999999999999 -> "999999999999999"
//   1E15 -> "1E15"
//   999999999999999.9 -> "1E15"
//   1.5E20 -> "1,5E20"
//   -DBL_MAX -> "-1,79769313486232E308"
//   -1.23456789012346E-100 -> "-1,23456789012346E-100"
// (999999999999999.9 rounded to 15 digits is 10^15; the last text has the 22 characters of the
// longest.)
// Two roundings:
//   45.0 / 158.0 -> "0,284810126582279"
// The double 45.0 / 158.0 is 0.2848101265822784999848...: W is 284810126582278500, whose 16th
// digit 5 rounds up, where rounding the double to 15 digits at once would give
// 0,284810126582278.
//   1000000000000005 -> "1,00000000000001E15"
//   1000000000000015 -> "1,00000000000002E15"
// W is 100000000000000500 and 100000000000001500: ties, rounded up both times, not to even.
std::string FormatResult(Extended value);

}  // namespace trov
