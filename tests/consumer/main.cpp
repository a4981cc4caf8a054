// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Uses the installed core through its public headers only, as any other program would.
#include <trov/Calculation.h>
#include <trov/Errors.h>
#include <trov/NumberText.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<trov/detail/DecimalForm.h>)
#error "the installed package must not carry the detail headers"
#endif

namespace {

// Counts failed checks so that one run reports them all; main turns a count above zero into exit
// status 1.
int failures = 0;

// Reports and carries on instead of stopping. The length is passed to printf explicitly because a
// string_view need not end in a null character.
void Expect(bool condition, std::string_view what) {
    if (!condition) {
        std::printf("FAIL: %.*s\n", static_cast<int>(what.size()), what.data());
        ++failures;
    }
}

}  // namespace

int main() {
    // Comes first because the checks below depend on it: "1,5E20" is read as a number, while "1.5"
    // is refused.
    trov::SetDecimalSeparator(',');
    Expect(trov::ReadOperand(" 1,5E20 ") == 1.5e20L, "ReadOperand(\" 1,5E20 \")");
    Expect(trov::FormatResult(1.5e20L) == "1,5E20", "FormatResult(1.5e20)");
    Expect(trov::FormatResult(trov::ReadOperand("-0,00012")) == "-0,00012",
           "FormatResult(ReadOperand(\"-0,00012\"))");

    // Reaching the line after the call means nothing was thrown, which counts as a failure. An
    // exception of another type is not caught here and ends the program.
    try {
        trov::ReadOperand("1.5");
        Expect(false, "ReadOperand(\"1.5\") with the separator ',' throws");
    } catch (const trov::EConvertError& error) {
        Expect(error.Message() == "'1.5' is not a valid floating point value",
               "the message of EConvertError");
    }

    // The callback collects one caption per operation, four in all, while the returned log has six
    // lines: the two operands, then the four results.
    std::vector<std::string> captions;
    const std::vector<std::string> lines = trov::Calculate(
        "45", "158",
        [&](trov::ResultKind, const std::string& caption) { captions.push_back(caption); });
    const std::vector<std::string> expected = {
        "число A=45",      "число B=158",         "203 - сумма",
        "-113 - разность", "7110 - произведение", "0,284810126582279 - частное",
    };
    Expect(lines == expected, "the log lines of Calculate(\"45\", \"158\")");
    Expect(captions.size() == 4, "Calculate shows four captions");

    try {
        trov::Calculate("1", "0", [](trov::ResultKind, const std::string&) {});
        Expect(false, "Calculate(\"1\", \"0\") throws");
    } catch (const trov::EZeroDivide& error) {
        Expect(error.Message() == "Floating point division by zero", "the message of EZeroDivide");
    }

    if (failures > 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("the installed trov_core works\n");
    return 0;
}
