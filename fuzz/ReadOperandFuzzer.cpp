// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Feeds arbitrary bytes to ReadOperand with "," and with "." as the decimal separator. Each text
// must either give a finite value or be rejected with EConvertError naming it unchanged; the
// caller's floating-point settings must be back and no flag pending either way. A finite value
// that fits a double must format to at most 22 characters that read back. Anything else aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/FloatControl.h>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckOneSeparator(std::string_view text, char separator) {
    trov::SetDecimalSeparator(separator);
    const std::uint16_t word = trov::X87ControlWord();
    try {
        const trov::Extended value = trov::ReadOperand(text);
        Require(trov::X87ControlWord() == word && trov::PendingFloatFlags() == 0);
        Require(std::isfinite(value));
        const double rounded = static_cast<double>(value);
        trov::ClearFloatFlags();  // the conversion may overflow or underflow
        if (std::isfinite(rounded)) {
            const std::string formatted = trov::FormatResult(rounded);
            Require(!formatted.empty() && formatted.size() <= 22);
            (void)trov::ReadOperand(formatted);
        }
    } catch (const trov::EConvertError& error) {
        Require(trov::X87ControlWord() == word && trov::PendingFloatFlags() == 0);
        const std::string expected =
            "'" + std::string(text) + "' is not a valid floating point value";
        Require(error.Message() == expected);
    } catch (...) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckOneSeparator(text, ',');
    CheckOneSeparator(text, '.');
    return 0;
}
