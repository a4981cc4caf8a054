// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include <trov/detail/FloatControl.h>

namespace trov {

// Fields of the x87 control word.
inline constexpr std::uint16_t kPrecisionMask = 0x0300;
inline constexpr std::uint16_t kRoundingMask = 0x0C00;
inline constexpr std::uint16_t kPrecision24 = 0x0000;
inline constexpr std::uint16_t kPrecision53 = 0x0200;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRoundNearest = 0x0000;
inline constexpr std::uint16_t kRoundDown = 0x0400;
inline constexpr std::uint16_t kRoundUp = 0x0800;
inline constexpr std::uint16_t kRoundToZero = 0x0C00;

// `word` with its precision field set to `precision`, everything else kept.
constexpr std::uint16_t WithPrecision(std::uint16_t word, std::uint16_t precision) {
    return static_cast<std::uint16_t>((word & ~kPrecisionMask) | precision);
}

// `word` with its precision and rounding fields set, everything else kept.
constexpr std::uint16_t WithPrecisionAndRounding(std::uint16_t word, std::uint16_t precision,
                                                 std::uint16_t rounding) {
    return static_cast<std::uint16_t>((word & ~(kPrecisionMask | kRoundingMask)) | precision |
                                      rounding);
}

// Keeps the x87 and SSE control words in force when it is made, and loads them again with no
// flag left pending at Restore and when it goes. It does not rest on SavedFloatControl, which
// is itself under test.
class SavedControlWords {
public:
    SavedControlWords() : x87_(X87ControlWord()), sse_(SseControlWord()) {}
    ~SavedControlWords() { Restore(); }
    SavedControlWords(const SavedControlWords&) = delete;
    SavedControlWords& operator=(const SavedControlWords&) = delete;

    void Restore() const {
        SetX87ControlWord(x87_);
        SetSseControlWord(sse_);
        ClearFloatFlags();
    }
    std::uint16_t X87() const { return x87_; }

private:
    std::uint16_t x87_;
    std::uint32_t sse_;
};

}  // namespace trov
