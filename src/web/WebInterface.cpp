// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The module's C functions, which the page calls (trov-page.js). Text goes both ways as
// NUL-terminated UTF-8; a returned text stays valid until the next call of the same function.
// The log's file bytes may hold any byte but NUL, so they come with their length.

#include <emscripten/emscripten.h>

#include <string>

#include <trov/NumberText.h>

#include "WebCore.h"

namespace {

// The page's function that sets one result label (kind: 0 sum, 1 difference, 2 product,
// 3 quotient) while the calculation goes on.
EM_JS(void, ShowResultInPage, (int kind, const char* caption),
      { Module["showResult"](kind, UTF8ToString(caption)); });

std::string gCalculation;
std::string gErrorClass;
std::string gText;
std::string gBytes;

const char* Keep(std::string& store, std::string text) {
    store = std::move(text);
    return store.c_str();
}

}  // namespace

extern "C" {

// Sets the separator from the browser language's separator text; returns the one in use.
EMSCRIPTEN_KEEPALIVE int trov_set_separator(const char* separatorText) {
    trov::SetDecimalSeparator(trov::web::SeparatorFromLanguage(separatorText));
    return trov::DecimalSeparator();
}

// "Считать". Returns 1 when all four results stood and the log text is trov_calculation_text();
// 0 when a step failed: trov_calculation_text() is then the error box's text and
// trov_error_class() the error's class.
EMSCRIPTEN_KEEPALIVE int trov_calculate(const char* textA, const char* textB) {
    trov::web::Outcome outcome = trov::web::CalculateForPage(
        textA, textB, [](trov::ResultKind kind, const std::string& caption) {
            ShowResultInPage(static_cast<int>(kind), caption.c_str());
        });
    gCalculation = std::move(outcome.text);
    gErrorClass = std::move(outcome.errorClass);
    return outcome.ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* trov_calculation_text() {
    return gCalculation.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* trov_error_class() {
    return gErrorClass.c_str();
}

// The name of a result (kind as above): the caption of its label at start and after a reset.
EMSCRIPTEN_KEEPALIVE const char* trov_result_name(int kind) {
    return Keep(gText, std::string(trov::ResultName(static_cast<trov::ResultKind>(kind & 3))));
}

EMSCRIPTEN_KEEPALIVE const char* trov_author_web_address() {
    return Keep(gText, trov::web::AuthorWebAddress());
}

EMSCRIPTEN_KEEPALIVE const char* trov_author_mailto() {
    return Keep(gText, trov::web::AuthorMailto());
}

EMSCRIPTEN_KEEPALIVE const char* trov_start_log() {
    return Keep(gText, trov::web::StartLogText());
}

// The bytes to save for the log area's text: their length, and trov_log_bytes() their start.
EMSCRIPTEN_KEEPALIVE int trov_make_log_bytes(const char* shownText) {
    gBytes = trov::web::LogFileBytes(shownText);
    return static_cast<int>(gBytes.size());
}

EMSCRIPTEN_KEEPALIVE const char* trov_log_bytes() {
    return gBytes.data();
}

EMSCRIPTEN_KEEPALIVE const char* trov_create_error(const char* fileName, const char* description) {
    return Keep(gText, trov::web::CreateErrorText(fileName, description));
}

EMSCRIPTEN_KEEPALIVE const char* trov_write_error() {
    return Keep(gText, trov::web::WriteErrorText());
}

}  // extern "C"
