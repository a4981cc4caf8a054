// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Finding the end of a run of one byte or of digits in a text. Runs are skipped 16 bytes at a
// time: megabyte texts of zeros, blanks or digits cost little more than reading them once. The
// short runs of ordinary operands stay on the inline byte-by-byte path.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace trov {

// '0' to '9' and nothing else (no other script's digits, no locale).
inline bool IsDigit(char c) {
    return static_cast<unsigned char>(c) - static_cast<unsigned>('0') <= 9u;
}

inline constexpr std::size_t kScanChunk = 16;

// The first position from pos on in data[0, size) that does not hold c (size when none), and
// the first that does not hold a digit: 16 bytes at a time.
std::size_t SkipByteRun(const char* data, std::size_t size, std::size_t pos, char c);
std::size_t SkipDigitRun(const char* data, std::size_t size, std::size_t pos);

// The first position from pos on that does not hold c.
inline std::size_t SkipByte(std::string_view text, std::size_t pos, char c) {
    const std::size_t stop = std::min(text.size(), pos + kScanChunk);
    while (pos < stop && text[pos] == c) {
        ++pos;
    }
    return pos < stop ? pos : SkipByteRun(text.data(), text.size(), pos, c);
}

// The first position from pos on that does not hold a digit.
inline std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    const std::size_t stop = std::min(text.size(), pos + kScanChunk);
    while (pos < stop && IsDigit(text[pos])) {
        ++pos;
    }
    return pos < stop ? pos : SkipDigitRun(text.data(), text.size(), pos);
}

}  // namespace trov
