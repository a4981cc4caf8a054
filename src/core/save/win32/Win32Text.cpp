// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Win32Text.h"

#include <string>

namespace trov {

// Converts between UTF-8 and UTF-16 and turns system error codes into readable UTF-8 text. Both
// converters ask the system for the length first, then fill a string of exactly that size;
// DescribeSystemError sends its message through Utf8FromWide.
bool WideFromUtf8(std::string_view text, std::wstring& wide) {
    wide.clear();
    // The system call rejects a length of 0, so empty text succeeds here.
    if (text.empty()) {
        return true;
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return true;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string DescribeSystemError(DWORD error) {
    // The system stores the address of a block it allocates here, hence the cast and LocalFree
    // below; on failure it stays null, which LocalFree accepts.
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? Utf8FromWide({buffer, length}) : std::string();
    ::LocalFree(buffer);
    // Multi-byte characters never end in a byte below 128, so trimming bytes trims characters.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.')) {
        // "Denied." with a line break after it becomes "Denied".
        text.pop_back();
    }
    return text.empty() ? "System error " + std::to_string(error) : text;
}

}  // namespace trov
