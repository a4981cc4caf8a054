// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/Calculation.h>

#include <cmath>
#include <iterator>
#include <stdexcept>

#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/Calculation.h>
#include <trov/detail/FloatControl.h>

namespace trov {
namespace {

// The order in which the results are computed, shown and logged.
constexpr ResultKind kResultSteps[] = {ResultKind::Sum, ResultKind::Difference, ResultKind::Product,
                                       ResultKind::Quotient};

constexpr std::string_view kOperandAPrefix = "число A=";
constexpr std::string_view kOperandBPrefix = "число B=";

// Rounds an extended value to a double, to nearest with ties to even. On the x87 unit the value
// is first stored in a volatile extended variable, so it is already rounded to 64 bits on its
// own when this second rounding happens: no optimiser may merge the two roundings into one. A
// finite value that becomes infinite is the overflow; one that rounds down to the largest
// double is not.
double RoundToDouble(Extended value) {
#if TROV_EXTENDED_IS_LONG_DOUBLE
    volatile Extended settled = value;
    const double rounded = static_cast<double>(settled);
#else
    const double rounded = static_cast<double>(value);
#endif
    if (std::isinf(rounded) && IsFinite(value)) {
        throw EOverflow();
    }
    return rounded;
}

// The operation on two extended values, rounded to 64 bits. A division by zero is rejected
// before it happens, with the error that the trapping unit would raise.
Extended Operate(ResultKind kind, Extended a, Extended b) {
    switch (kind) {
        case ResultKind::Sum:
            return a + b;
        case ResultKind::Difference:
            return a - b;
        case ResultKind::Product:
            return a * b;
        case ResultKind::Quotient:
            if (b == 0) {
                if (a == 0) {
                    throw EInvalidOp();
                }
                throw EZeroDivide();
            }
            return a / b;
    }
    throw std::invalid_argument("unknown ResultKind");
}

std::string Caption(ResultKind kind, double a, double b) {
    const double result = ComputeResult(kind, a, b);
    std::string caption = FormatResult(result);
    caption += kCaptionSeparator;
    caption += ResultName(kind);
    return caption;
}

}  // namespace

std::string_view ResultName(ResultKind kind) {
    switch (kind) {
        case ResultKind::Sum:
            return "сумма";
        case ResultKind::Difference:
            return "разность";
        case ResultKind::Product:
            return "произведение";
        case ResultKind::Quotient:
            return "частное";
    }
    throw std::invalid_argument("unknown ResultKind");
}

double ReadDoubleOperand(std::string_view text) {
    ExtendedPrecisionScope scope;
    return RoundToDouble(ReadOperand(text));
}

double ComputeResult(ResultKind kind, double a, double b) {
    ExtendedPrecisionScope scope;
    const Extended result = Operate(kind, a, b);
    return RoundToDouble(result);
}

std::vector<std::string> Calculate(
    std::string_view textA, std::string_view textB,
    const std::function<void(ResultKind, const std::string&)>& showResult) {
    const double a = ReadDoubleOperand(textA);
    const double b = ReadDoubleOperand(textB);

    std::vector<std::string> lines;
    lines.reserve(2 + std::size(kResultSteps));
    lines.push_back(std::string(kOperandAPrefix) + std::string(textA));
    lines.push_back(std::string(kOperandBPrefix) + std::string(textB));
    // Each caption is shown before the next step runs, so the captions of the steps that
    // succeeded stay on screen when a later one fails.
    for (const ResultKind kind : kResultSteps) {
        std::string caption = Caption(kind, a, b);
        showResult(kind, caption);
        lines.push_back(std::move(caption));
    }
    return lines;
}

}  // namespace trov
