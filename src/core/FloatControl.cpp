#include <trov/FloatControl.h>
#include <trov/detail/FloatControl.h>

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

// Loading a control word stalls the pipeline, so the scopes below compare first (reading a
// control word is cheap) and load only what differs. The x87 flags are another matter: reading
// the status word after x87 arithmetic costs more than fnclex itself, so they are cleared
// without looking.
namespace {

constexpr std::uint16_t kX87ExceptionMasks = 0x003F;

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
    asm volatile("fnclex");
    LoadSseControlWordIfDifferent(savedSseControl_ & ~kSseFlagBits);
    LoadX87ControlWordIfDifferent(savedX87Control_);
}

ExtendedPrecisionScope::ExtendedPrecisionScope() {
    // A flag the caller left pending matters only under an exception the caller unmasked: the
    // next waiting instruction, the control-word load below included, would raise it. Under
    // masked exceptions it is harmless here and cleared on leaving.
    if ((X87ControlWord() & kX87ExceptionMasks) != kX87ExceptionMasks) {
        asm volatile("fnclex");
    }
    LoadX87ControlWordIfDifferent(kX87Extended);
    LoadSseControlWordIfDifferent(kSseNearestMasked);
}

}  // namespace trov
