// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The decimal digits of a value before they are laid out as text, for the formatting tests.

#include <cstdint>
#include <string>

#include <trov/Extended.h>

namespace trov {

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

}  // namespace trov
