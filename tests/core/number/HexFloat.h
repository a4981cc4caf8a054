// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <concepts>
#include <cstdio>
#include <sstream>
#include <string>

#include <trov/Extended.h>

namespace trov {

// The value in hexadecimal floating-point notation, exact to the last bit: for failure messages
// about values that differ in the last place.
template <std::floating_point T>
std::string Hex(T value) {
    std::ostringstream out;
    out << std::hexfloat << value;
    return out.str();
}

#if !TROV_EXTENDED_IS_LONG_DOUBLE
// A software extended value in the notation the x87 long double has on x86: its first hex digit
// is the top four bits of the significand ("0xd.72cb2a95c7ef6cdp+16380").
inline std::string Hex(Extended value) {
    const int biased = SignExponentOf(value) & 0x7FFF;
    const unsigned long long m = SignificandOf(value);
    if (biased == 0x7FFF) {
        return (m << 1) != 0 ? "nan" : SignBit(value) ? "-inf" : "inf";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%s0x%llx.%015llxp%+d", SignBit(value) ? "-" : "", m >> 60,
                  m & 0x0FFFFFFFFFFFFFFFull, (biased == 0 ? 1 : biased) - 16383 - 3);
    return text;
}
#endif

}  // namespace trov
