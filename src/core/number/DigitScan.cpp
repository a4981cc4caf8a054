// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "DigitScan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trov {

#if defined(__SSE2__)

// Compares 16 bytes at once with SSE2, which every x86-64 processor has.
std::size_t SkipByteRun(const char* data, std::size_t size, std::size_t pos, char c) {
    const __m128i pattern = _mm_set1_epi8(c);
    while (size - pos >= kScanChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern)));
        if (same != 0xFFFFu) {
            return pos + static_cast<std::size_t>(std::countr_one(same));
        }
        pos += kScanChunk;
    }
    while (pos < size && data[pos] == c) {
        ++pos;
    }
    return pos;
}

std::size_t SkipDigitRun(const char* data, std::size_t size, std::size_t pos) {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    while (size - pos >= kScanChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i offset = _mm_sub_epi8(chunk, zero);  // a digit gives 0..9 unsigned
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset);
        const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
        if (digits != 0xFFFFu) {
            return pos + static_cast<std::size_t>(std::countr_one(digits));
        }
        pos += kScanChunk;
    }
    while (pos < size && IsDigit(data[pos])) {
        ++pos;
    }
    return pos;
}

#else

// Elsewhere eight bytes at a time in a 64-bit word: a byte of (word ^ pattern) is zero where
// the text holds c, and a byte of word - '0' is below 10 where it holds a digit.
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;
constexpr std::size_t kWord = sizeof(std::uint64_t);

std::uint64_t LoadWord(const char* data) {
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    return word;
}

// The high bit of each byte of x that is not zero. Exact for every byte, not only the first.
std::uint64_t NonZeroBytes(std::uint64_t x) {
    return (((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

// The count of leading bytes (in memory order) whose high bit in `marks` is clear.
std::size_t LeadingClearBytes(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

}  // namespace

std::size_t SkipByteRun(const char* data, std::size_t size, std::size_t pos, char c) {
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    while (size - pos >= kWord) {
        const std::uint64_t other = NonZeroBytes(LoadWord(data + pos) ^ pattern);
        if (other != 0) {
            return pos + LeadingClearBytes(other);
        }
        pos += kWord;
    }
    while (pos < size && data[pos] == c) {
        ++pos;
    }
    return pos;
}

std::size_t SkipDigitRun(const char* data, std::size_t size, std::size_t pos) {
    while (size - pos >= kWord) {
        // A byte is a digit when its high nibble is 3 and its low nibble is below 10: the low
        // nibble plus 6 then stays below 16.
        const std::uint64_t word = LoadWord(data + pos);
        const std::uint64_t highNibble = NonZeroBytes((word & (0xF0 * kOnes)) ^ (0x30 * kOnes));
        const std::uint64_t lowTooBig = ((word & (0x0F * kOnes)) + 6 * kOnes) & (0x10 * kOnes);
        const std::uint64_t other = highNibble | (lowTooBig << 3);
        if (other != 0) {
            return pos + LeadingClearBytes(other);
        }
        pos += kWord;
    }
    while (pos < size && IsDigit(data[pos])) {
        ++pos;
    }
    return pos;
}

#endif

}  // namespace trov
