// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/NumberText.h>

#include <atomic>
#include <optional>
#include <string>

#include <trov/Errors.h>
#include <trov/detail/DecimalForm.h>
#include <trov/detail/ExactDecimal.h>
#include <trov/detail/FloatControl.h>

#include "OperandReading.h"
#include "PowersOfTen.h"

namespace trov {
namespace {

std::atomic<char> gDecimalSeparator{'.'};

// A result shows at most this many significant digits.
constexpr int kResultDigits = 15;
// Decimal exponents E (magnitude 0.d1d2... * 10^E) of the results written in fixed notation:
// from 0.0001 up to below 10^15.
constexpr int kFixedMinExponent = -3;
constexpr int kFixedMaxExponent = 15;

// Makes sure `value` has been computed (and stored) before anything that follows, in
// particular before the enclosing scope puts back a caller's reduced precision.
inline void Settle(Extended& value) {
    asm volatile("" : "+m"(value));
}

[[noreturn]] void RejectOperand(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

// "0,000ddd" for an exponent from -3 to 0.
void AppendBelowOne(std::string& text, const DecimalForm& form, char separator) {
    text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-form.exponent), '0');
    text += form.digits;
}

// "ddd000" or "ddd,ddd" for an exponent from 1 to 15: the first `exponent` digits, padded
// with zeros, before the separator.
void AppendFromOne(std::string& text, const DecimalForm& form, char separator) {
    const std::string_view digits = form.digits;
    const auto integerDigits = static_cast<std::size_t>(form.exponent);
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        return;
    }
    text += digits.substr(0, integerDigits);
    text += separator;
    text += digits.substr(integerDigits);
}

// "d,dddE-p": the first digit, the others after the separator, and the power of ten of the
// first digit, exponent - 1, with '-' but no '+'.
void AppendScientific(std::string& text, const DecimalForm& form, char separator) {
    text += form.digits[0];
    if (form.digits.size() > 1) {
        text += separator;
        text += std::string_view(form.digits).substr(1);
    }
    text += 'E';
    const int power = form.exponent - 1;
    if (power < 0) {
        text += '-';
    }
    text += std::to_string(power < 0 ? -power : power);
}

std::string TextOfForm(const DecimalForm& form, char separator) {
    if (form.digits.empty()) {
        return "0";
    }
    std::string text;
    text.reserve(24);
    if (form.negative) {
        text += '-';
    }
    if (form.exponent >= kFixedMinExponent && form.exponent <= 0) {
        AppendBelowOne(text, form, separator);
    } else if (form.exponent >= 1 && form.exponent <= kFixedMaxExponent) {
        AppendFromOne(text, form, separator);
    } else {
        AppendScientific(text, form, separator);
    }
    return text;
}

}  // namespace

void SetDecimalSeparator(char separator) {
    gDecimalSeparator.store(separator, std::memory_order_relaxed);
}

char DecimalSeparator() {
    return gDecimalSeparator.load(std::memory_order_relaxed);
}

// Ordinary operands (a few significant digits, a small scale) are read with integer arithmetic
// alone; where the caller's floating-point state is clean they then need no environment of
// their own, which costs more than the reading. Everything else is read in the
// extended-precision environment. Either way the value is the same, bit for bit, and the
// caller's state is as the interface promises: its control words, and no flag pending.
Extended ReadOperand(std::string_view text) {
    const std::optional<OperandParts> parts = ParseOperand(text, DecimalSeparator());
    const bool clean = FloatStateIsClean();
    if (!parts) {
        if (!clean) {
            ClearFloatFlags();
        }
        RejectOperand(text);
    }
    if (clean) {
        if (const std::optional<Extended> exact = ExactValueOf(*parts)) {
            return *exact;
        }
    }
    std::optional<Extended> value;
    {
        ExtendedPrecisionScope scope;
        value = ValueOf(*parts);
        if (value) {
            Settle(*value);
        }
    }
    // Thrown outside the scope, which has already put the caller's settings back: with no
    // cleanup on the way the exception unwinds in one pass, about a third cheaper.
    if (!value) {
        RejectOperand(text);
    }
    return *value;
}

Extended ScaleByPowerOfTen(Extended v, int k) {
    ExtendedPrecisionScope scope;
    Extended value = TimesPowerOfTen(v, k);
    Settle(value);
    return value;
}

std::string FormatResult(Extended value) {
    // Not produced by the calculation, but a defined text is better than garbage digits.
    if (IsNan(value)) {
        return "NAN";
    }
    if (IsInf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    // ToDecimalForm establishes the floating-point environment; the layout needs none.
    return TextOfForm(ToDecimalForm(value, kResultDigits), DecimalSeparator());
}

}  // namespace trov
