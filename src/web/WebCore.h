// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// What the web page asks of the core, in C++: each piece of text the page shows or saves.
// WebInterface.cpp hands these to JavaScript as UTF-8 text; the page only moves that text into
// its controls.

#include <functional>
#include <string>
#include <string_view>

#include <trov/Calculation.h>

namespace trov::web {

// The outcome of a command that can fail: the text to show, or the error's class and the text
// of its error box.
struct Outcome {
    bool ok = true;
    std::string text;        // the log's new text (CR LF after every line) or the error box's text
    std::string errorClass;  // "EConvertError", "EZeroDivide", ... when !ok
};

// The decimal separator of a browser language: the separator text that the browser formats
// numbers of that language with, as the page found it (UTF-8). One ASCII byte is taken as it
// is; anything else gives ".".
char SeparatorFromLanguage(std::string_view separatorText);

// "Считать": showResult gets each caption as soon as it is computed; on success the outcome
// holds the new log text, else the error of the failing step.
Outcome CalculateForPage(std::string_view textA, std::string_view textB,
                         const std::function<void(ResultKind, const std::string&)>& showResult);

// The author's web site ("Автор") and the mail link of the About window ("mailto:" and the
// author e-mail address).
std::string AuthorWebAddress();
std::string AuthorMailto();

// The log's start text: the author site name and the author e-mail address, each a line.
std::string StartLogText();

// The bytes "Сохранить" writes for the text the page's log area shows: every line break of the
// browser's text (LF; a browser hands a text area's value over with LF only) becomes CR LF,
// one that is CR LF already stays so, and the text is converted to code page 1251.
std::string LogFileBytes(std::string_view shownText);

// The error box's text for an error message: a "." is added when the last character's code is
// above 46, the code of ".".
std::string ErrorBoxText(std::string_view message);

// The create error and the write error for a refused save in the browser: the file's name as
// the browser knows it, and the browser's description of the failure, as the box shows them.
std::string CreateErrorText(std::string_view fileName, std::string_view description);
std::string WriteErrorText();

}  // namespace trov::web
