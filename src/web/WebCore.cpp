// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "WebCore.h"

#include <vector>

#include <trov/Cp1251.h>
#include <trov/Errors.h>

#include "AuthorContact.h"

namespace trov::web {
namespace {

constexpr unsigned char kPeriodCode = 46;

// The class name of a core error, most derived first.
std::string ClassOf(const Exception& error) {
    if (dynamic_cast<const EConvertError*>(&error)) {
        return "EConvertError";
    }
    if (dynamic_cast<const EOverflow*>(&error)) {
        return "EOverflow";
    }
    if (dynamic_cast<const EZeroDivide*>(&error)) {
        return "EZeroDivide";
    }
    if (dynamic_cast<const EInvalidOp*>(&error)) {
        return "EInvalidOp";
    }
    if (dynamic_cast<const EMathError*>(&error)) {
        return "EMathError";
    }
    if (dynamic_cast<const EExternal*>(&error)) {
        return "EExternal";
    }
    return "Exception";
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

char SeparatorFromLanguage(std::string_view separatorText) {
    if (separatorText.size() == 1 && static_cast<unsigned char>(separatorText[0]) < 0x80) {
        return separatorText[0];
    }
    return '.';
}

Outcome CalculateForPage(std::string_view textA, std::string_view textB,
                         const std::function<void(ResultKind, const std::string&)>& showResult) {
    try {
        return {true, Lines(Calculate(textA, textB, showResult)), {}};
    } catch (const Exception& error) {
        return {false, ErrorBoxText(error.Message()), ClassOf(error)};
    }
}

std::string AuthorWebAddress() {
    return kAuthorWebAddress;
}

std::string AuthorMailto() {
    return std::string("mailto:") + kAuthorEmail;
}

std::string StartLogText() {
    return Lines({kAuthorSiteName, kAuthorEmail});
}

std::string LogFileBytes(std::string_view shownText) {
    std::string crlf;
    crlf.reserve(shownText.size() + shownText.size() / 8);
    for (const char c : shownText) {
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) {
            crlf += '\r';  // a break that has its CR already keeps it
        }
        crlf += c;
    }
    return Utf8ToCp1251(crlf);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // A character beyond ASCII ends in a byte above 127 in UTF-8, and its code page 1251 code
    // (or the "?" that stands for it) is above 46 too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kPeriodCode) {
        text += '.';
    }
    return text;
}

std::string CreateErrorText(std::string_view fileName, std::string_view description) {
    // As the system's descriptions are shown: without trailing blanks, control characters and
    // full stops.
    std::size_t end = description.size();
    while (end > 0 && (static_cast<unsigned char>(description[end - 1]) <= 32 ||
                       description[end - 1] == '.')) {
        --end;
    }
    const EFileCreateError error("Cannot create file \"" + std::string(fileName) + "\". " +
                                 std::string(description.substr(0, end)));
    return ErrorBoxText(error.Message());
}

std::string WriteErrorText() {
    return ErrorBoxText(EStreamWriteError().Message());
}

}  // namespace trov::web
