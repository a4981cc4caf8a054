// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/FloatControl.h>
#include <trov/detail/FloatControl.h>

#if !TROV_HAVE_X87
#include <cfenv>
#endif

namespace trov {
namespace {

// x87: all six exceptions masked, precision control 11 (64-bit significand), rounding 00
// (to nearest). SSE: all six exceptions masked, round to nearest, no flush-to-zero.
constexpr std::uint16_t kX87Extended = 0x037F;
constexpr std::uint32_t kSseNearestMasked = 0x1F80;
constexpr std::uint32_t kSseFlagBits = 0x003F;
constexpr std::uint16_t kX87ExceptionMasks = 0x003F;
constexpr std::uint16_t kX87FlagBits = 0x003F;

#if TROV_HAVE_X87

std::uint16_t X87StatusWord() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status));
    return status;
}

void ClearX87Flags() {
    asm volatile("fnclex");
}

#else

// Without an x87 unit the number code computes with SoftExtended, which no control word
// affects. The words are kept here all the same, so that code which saves, changes and
// restores them behaves as on x86; the flags are those of the processor's own unit.
thread_local std::uint16_t gX87Control = kX87Extended;
thread_local std::uint32_t gSseControl = kSseNearestMasked;

std::uint16_t X87StatusWord() {
    return 0;
}

void ClearX87Flags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

#endif

}  // namespace

#if TROV_HAVE_X87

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

#else

std::uint16_t X87ControlWord() {
    return gX87Control;
}

void SetX87ControlWord(std::uint16_t word) {
    gX87Control = word;
}

std::uint32_t SseControlWord() {
    return gSseControl | static_cast<std::uint32_t>(std::fetestexcept(FE_ALL_EXCEPT) != 0);
}

void SetSseControlWord(std::uint32_t word) {
    gSseControl = word & ~kSseFlagBits;
    if ((word & kSseFlagBits) == 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

#endif

unsigned PendingFloatFlags() {
    return (X87StatusWord() & kX87FlagBits) | (SseControlWord() & kSseFlagBits);
}

void ClearFloatFlags() {
    ClearX87Flags();
    SetSseControlWord(SseControlWord() & ~kSseFlagBits);
}

bool FloatStateIsClean() {
    return (X87ControlWord() & kX87ExceptionMasks) == kX87ExceptionMasks &&
           PendingFloatFlags() == 0;
}

SavedFloatControl::SavedFloatControl()
    : savedX87Control_(X87ControlWord()), savedSseControl_(SseControlWord()) {}

// Loading a control word stalls the pipeline, so the scopes below compare first (reading a
// control word is cheap) and load only what differs. The x87 flags are another matter: reading
// the status word after x87 arithmetic costs more than fnclex itself, so they are cleared
// without looking.
namespace {

void LoadX87ControlWordIfDifferent(std::uint16_t word) {
    if (X87ControlWord() != word) {
        SetX87ControlWord(word);
    }
}

// `word` carries no flag bits, so after this no SSE flag is pending.
void LoadSseControlWordIfDifferent(std::uint32_t word) {
    if (SseControlWord() != word) {
        SetSseControlWord(word);
    }
}

}  // namespace

SavedFloatControl::~SavedFloatControl() {
    ClearX87Flags();
    LoadSseControlWordIfDifferent(savedSseControl_ & ~kSseFlagBits);
    LoadX87ControlWordIfDifferent(savedX87Control_);
}

ExtendedPrecisionScope::ExtendedPrecisionScope() {
    // A flag the caller left pending matters only under an exception the caller unmasked: the
    // next waiting instruction, the control-word load below included, would raise it. Under
    // masked exceptions it is harmless here and cleared on leaving.
    if ((X87ControlWord() & kX87ExceptionMasks) != kX87ExceptionMasks) {
        ClearX87Flags();
    }
    LoadX87ControlWordIfDifferent(kX87Extended);
    LoadSseControlWordIfDifferent(kSseNearestMasked);
}

}  // namespace trov
