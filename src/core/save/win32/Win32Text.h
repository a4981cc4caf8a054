// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace trov {

// UTF-16 for the system's wide functions. False for text that is not well-formed UTF-8
// (ERROR_NO_UNICODE_TRANSLATION).
bool WideFromUtf8(std::string_view text, std::wstring& wide);

// UTF-8 for the core's callers; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The system's description of an error code (FormatMessageW, in the language the system picks),
// in UTF-8, without trailing blanks, control characters or full stops: the error box adds its
// own full stop. "System error N" where the system has no text for the code.
std::string DescribeSystemError(DWORD error);

}  // namespace trov
