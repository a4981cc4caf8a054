// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/detail/DecimalForm.h>

#include <cstdint>
#include <stdexcept>

#include <trov/detail/FloatControl.h>

#include "PowersOfTen.h"

namespace trov {
namespace {

constexpr Extended kTen = 10;
constexpr Extended kTenTo17 = 100'000'000'000'000'000ull;
constexpr Extended kTenTo18 = 1'000'000'000'000'000'000ull;
// W, the integer the magnitude is first scaled and rounded to, has this many digits.
constexpr int kWDigits = 18;

// floor(a / b) for b > 0, also for negative a.
int FloorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The magnitude as an integer W of exactly 18 digits and the exponent E such that the
// magnitude is about 0.W * 10^E.
struct EighteenDigits {
    std::uint64_t w;
    int exponent;
};

// The first of the two roundings: the magnitude scaled by 10^(18 - E) and rounded to the
// nearest integer, E first estimated from the binary exponent (log10(2) is about 19728 / 65536)
// and corrected until W has 18 digits.
EighteenDigits ToEighteenDigits(Extended magnitude) {
    // The exponent of the leading bit, for denormal values too.
    const int e = ILogB(magnitude);
    int exponent = FloorDiv(e * 19728, 65536) + 1;
    Extended w;
    for (;;) {
        w = RoundToInteger(TimesPowerOfTen(magnitude, kWDigits - exponent));
        if (w >= kTenTo18) {
            w = w / kTen;           // rounded to 64 bits
            w = RoundToInteger(w);  // then to the nearest integer
            ++exponent;
            break;
        }
        if (w < kTenTo17) {
            --exponent;
            continue;
        }
        break;
    }
    return {static_cast<std::uint64_t>(w), exponent};
}

// The second rounding: the 18 digits of W cut to `precision`, half up. A digit of 5 or more
// after the last one kept adds one to that digit; the carry runs leftwards over nines, which are
// dropped with all behind them, and past the first digit it leaves "1" and one more in the
// exponent. Otherwise trailing zeros are dropped. Gives the count of digits kept.
int RoundHalfUp(char (&digits)[kWDigits], int precision, int& exponent) {
    if (precision == kWDigits || digits[precision] < '5') {
        int length = precision;
        while (length > 0 && digits[length - 1] == '0') {
            --length;
        }
        return length;
    }
    int i = precision - 1;
    while (i >= 0 && digits[i] == '9') {
        --i;
    }
    if (i < 0) {
        digits[0] = '1';
        ++exponent;
        return 1;
    }
    ++digits[i];
    return i + 1;
}

// ToDecimalForm for a finite value and a valid precision, in the caller's environment.
DecimalForm DecimalFormOf(Extended value, int precision) {
    DecimalForm form;
    if (value == 0) {
        return form;
    }
    const EighteenDigits scaled = ToEighteenDigits(Abs(value));
    int exponent = scaled.exponent;
    char digits[kWDigits];
    std::uint64_t w = scaled.w;
    for (int i = kWDigits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + w % 10);
        w /= 10;
    }
    const int length = RoundHalfUp(digits, precision, exponent);
    form.digits.assign(digits, static_cast<std::size_t>(length));
    form.exponent = static_cast<std::int16_t>(exponent);
    form.negative = SignBit(value);
    return form;
}

}  // namespace

DecimalForm ToDecimalForm(Extended value, int precision) {
    if (precision < 1 || precision > kWDigits) {
        throw std::invalid_argument("ToDecimalForm: precision must be 1 to 18");
    }
    if (!IsFinite(value)) {
        throw std::domain_error("ToDecimalForm: the value is not finite");
    }
    ExtendedPrecisionScope scope;
    return DecimalFormOf(value, precision);
}

}  // namespace trov
