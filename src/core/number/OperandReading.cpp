// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "OperandReading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <trov/detail/ExactDecimal.h>

#include "DigitScan.h"
#include "PowersOfTen.h"

namespace trov {
namespace {

// An exponent takes a further digit only while its magnitude so far is below this.
constexpr int kExponentDigitLimit = 500;

// The digits of an exponent after its sign: x := 10 x + digit, stopping right after the digit
// that brings x to kExponentDigitLimit or more. Leading zeros leave x at zero.
int TakeExponentDigits(std::string_view text, std::size_t& pos) {
    pos = SkipByte(text, pos, '0');
    int x = 0;
    while (x < kExponentDigitLimit && pos < text.size() && IsDigit(text[pos])) {
        x = 10 * x + (text[pos] - '0');
        ++pos;
    }
    return x;
}

// The exponent part from pos on, if there is one: the letter, a sign, the digits; 0 without.
int TakeExponent(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || (text[pos] != 'E' && text[pos] != 'e')) {
        return 0;
    }
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const int x = TakeExponentDigits(text, pos);
    return negative ? -x : x;
}

// The digits of the integer part followed by those of the fraction, the separator left out.
class MantissaDigits {
public:
    MantissaDigits(std::string_view integer, std::string_view fraction)
        : integer_(integer), fraction_(fraction) {}

    std::size_t Size() const { return integer_.size() + fraction_.size(); }

    int At(std::size_t i) const {
        const char c = i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
        return c - '0';
    }

    std::size_t FirstNonZero() const {
        const std::size_t inInteger = SkipByte(integer_, 0, '0');
        if (inInteger < integer_.size()) {
            return inInteger;
        }
        return integer_.size() + SkipByte(fraction_, 0, '0');
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// An N of more significant digits is at least 10^4933, beyond the extended range, however its
// steps rounded.
constexpr std::size_t kMaxSignificantDigits = 4933;
// Integers of up to 18 digits are exact in an int64 and in an extended value alike.
constexpr std::size_t kExactIntegerDigits = 18;
// From 2^68 on, n * 10 has a unit in the last place of at least 32, so adding a digit to it
// rounds back to n * 10: the digits no longer matter, only their count.
constexpr Extended kTwoTo68 = ExtendedFromBits(16383 + 68, 1ull << 63);
constexpr Extended kTen = 10;

// N, the integer formed by all the digits: starting from zero, for each digit n := n * 10,
// then n := n + digit, each step rounded to 64 bits. Infinite when it leaves the extended
// range. The result is that of this plain digit loop, bit for bit; the loop is only spared
// the steps that cannot change anything: leading zeros, the exact first 18 digits, and the
// additions once they are lost in rounding.
Extended BuildN(const MantissaDigits& digits) {
    std::size_t i = digits.FirstNonZero();
    const std::size_t size = digits.Size();
    if (i == size) {
        return 0;
    }
    if (size - i > kMaxSignificantDigits) {
        return kExtendedInfinity;
    }
    std::int64_t exact = 0;
    for (const std::size_t end = std::min(size, i + kExactIntegerDigits); i < end; ++i) {
        exact = exact * 10 + digits.At(i);
    }
    Extended n = static_cast<Extended>(exact);
    for (; i < size && n < kTwoTo68; ++i) {
        n = n * kTen;
        n = n + static_cast<Extended>(digits.At(i));
    }
    for (; i < size; ++i) {
        n = n * kTen;
    }
    return n;
}

// k, the power of ten that scales N: the exponent less the count of fraction digits. A
// fraction of millions of digits makes that count far larger than any int, and every k at or
// below -kScaleLimit scales to zero alike.
int ScaleOf(const OperandParts& parts) {
    const long long k =
        static_cast<long long>(parts.exponent) - static_cast<long long>(parts.fraction.size());
    return k <= -kScaleLimit ? -kScaleLimit : static_cast<int>(k);
}

}  // namespace

std::optional<OperandParts> ParseOperand(std::string_view text, char separator) {
    const std::size_t size = text.size();
    OperandParts parts;
    std::size_t pos = SkipByte(text, 0, ' ');
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerStart = pos;
    pos = SkipDigits(text, pos);
    parts.integer = text.substr(integerStart, pos - integerStart);
    const bool hasSeparator = pos < size && text[pos] == separator;
    if (hasSeparator) {
        const std::size_t fractionStart = ++pos;
        pos = SkipDigits(text, pos);
        parts.fraction = text.substr(fractionStart, pos - fractionStart);
    }
    if (parts.integer.empty() && !hasSeparator) {
        return std::nullopt;
    }
    parts.exponent = TakeExponent(text, pos);
    if (SkipByte(text, pos, ' ') != size) {
        return std::nullopt;
    }
    return parts;
}

std::optional<Extended> ValueOf(const OperandParts& parts) {
    const Extended n = BuildN(MantissaDigits(parts.integer, parts.fraction));
    if (IsInf(n)) {
        return std::nullopt;
    }
    Extended value = TimesPowerOfTen(n, ScaleOf(parts));
    if (IsInf(value)) {
        return std::nullopt;
    }
    if (parts.negative) {
        value = -value;
    }
    return value;
}

std::optional<Extended> ExactValueOf(const OperandParts& parts) {
    const MantissaDigits digits(parts.integer, parts.fraction);
    const std::size_t size = digits.Size();
    std::size_t i = digits.FirstNonZero();
    if (size - i > kExactIntegerDigits) {
        return std::nullopt;
    }
    std::uint64_t n = 0;
    for (; i < size; ++i) {
        n = n * 10 + static_cast<std::uint64_t>(digits.At(i));
    }
    return ExactScaledDecimal(n, ScaleOf(parts), parts.negative);
}

}  // namespace trov
