/*
 * Finds where a run of one repeated byte, or of decimal digits, ends: whole blocks are tested
 * first, then the remainder byte by byte, and a run that reaches the end gives size.
 */
#include "DigitScan.h"

#include <bit>

#include <emmintrin.h>

namespace trov {

// Compares 16 bytes at once with SSE2, which every x86-64 processor has.
std::size_t SkipByteRun(const char* data, std::size_t size, std::size_t pos, char c) {
    const __m128i pattern = _mm_set1_epi8(c);
    // Needs pos <= size, as the unsigned difference would otherwise wrap.
    while (size - pos >= kScanChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern)));
        if (same != 0xFFFFu) {
            // Bit i stands for byte i, so a mask ending in 0111 means three matches, then a
            // mismatch: pos + 3.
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
        // The minimum leaves only 0..9 unchanged: '/' wraps to 255 and ':' gives 10, both become 9
        // and compare unequal.
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset);
        const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
        if (digits != 0xFFFFu) {
            return pos + static_cast<std::size_t>(std::countr_one(digits));
        }
        pos += kScanChunk;
    }
    // Too few bytes are left for a full load, which would read past the end.
    while (pos < size && IsDigit(data[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace trov
