#include "FloatControl.h"

namespace trov {
namespace {

// x87: all six exceptions masked, precision control 11 (64-bit significand), rounding 00
// (to nearest). SSE: all six exceptions masked, round to nearest, no flush-to-zero.
constexpr std::uint16_t kX87Extended = 0x037F;
constexpr std::uint32_t kSseNearestMasked = 0x1F80;
constexpr std::uint32_t kSseFlagBits = 0x003F;

}  // namespace

std::uint16_t X87ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetX87ControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

std::uint32_t SseControlWord() {
    std::uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word));
    return word;
}

void SetSseControlWord(std::uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word));
}

unsigned PendingFloatFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    return (status & 0x3Fu) | (SseControlWord() & kSseFlagBits);
}

void ClearFloatFlags() {
    asm volatile("fnclex");
    SetSseControlWord(SseControlWord() & ~kSseFlagBits);
}

SavedFloatControl::SavedFloatControl()
    : savedX87Control_(X87ControlWord()), savedSseControl_(SseControlWord()) {}

SavedFloatControl::~SavedFloatControl() {
    asm volatile("fnclex");
    SetSseControlWord(savedSseControl_ & ~kSseFlagBits);
    SetX87ControlWord(savedX87Control_);
}

ExtendedPrecisionScope::ExtendedPrecisionScope() {
    ClearFloatFlags();
    SetX87ControlWord(kX87Extended);
    SetSseControlWord(kSseNearestMasked);
}

}  // namespace trov
