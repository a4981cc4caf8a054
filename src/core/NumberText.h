#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

// The x87 80-bit extended format: 64-bit significand with explicit integer bit, 15-bit exponent.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");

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

// The intermediate record of formatting: magnitude = 0.d1d2...dn * 10^exponent.
// Zero has no digits, exponent 0 and negative false.
struct DecimalForm {
    std::string digits;
    std::int16_t exponent = 0;
    bool negative = false;
};

// The decimal form of a finite value with `precision` significant digits (1..18), rounded
// through 18 digits and then half up at the digit after the last one kept; trailing zeros are
// dropped. Throws std::invalid_argument for another precision and std::domain_error for an
// infinite or NaN value.
DecimalForm ToDecimalForm(Extended value, int precision = 15);

// The text of a finite value with at most 15 significant digits, in fixed notation from 0.0001
// up to below 10^15 and in scientific notation ("1,5E20", "1E-5") otherwise: at most 22
// characters for a double. Infinities and NaN, which the calculation never passes, give "INF",
// "-INF" and "NAN".
std::string FormatResult(Extended value);

}  // namespace trov
