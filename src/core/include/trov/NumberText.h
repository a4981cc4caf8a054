#pragma once

#include <string>
#include <string_view>

#include <trov/Extended.h>

namespace trov {

// The one-byte decimal separator used both for reading and writing numbers.
void SetDecimalSeparator(char separator);  // start-up and locale changes call this
char DecimalSeparator();

// Reads an operand text (UTF-8; only ASCII bytes have a meaning). The text is taken untrimmed.
// Throws EConvertError("'<text>' is not a valid floating point value") on a rejected text.
// Never raises a floating-point error; the caller's floating-point settings are back in force
// and no exception flag is pending when it returns or throws.
Extended ReadOperand(std::string_view text);

// v * 10^k, each multiplication or division by a table entry rounded to 64 bits.
Extended ScaleByPowerOfTen(Extended v, int k);

// The text of a finite value with at most 15 significant digits, in fixed notation from 0.0001
// up to below 10^15 and in scientific notation ("1,5E20", "1E-5") otherwise: at most 22
// characters for a double. Infinities and NaN, which the calculation never passes, give "INF",
// "-INF" and "NAN".
std::string FormatResult(Extended value);

}  // namespace trov
