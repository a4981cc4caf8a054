#pragma once

// The floating-point environment inside the core: the scope its entry points open, and raw
// access to the control words and exception flags, for the tests that check both.

#include <cstdint>

#include <trov/FloatControl.h>

namespace trov {

// Establishes the floating-point environment the number code needs, for the length of the
// scope: x87 precision control 64-bit significand, round to nearest, all exceptions masked;
// SSE round to nearest, all exceptions masked. The caller's settings come back at its end.
// Pending x87 flags are cleared on entry only where the caller unmasked an exception (they
// would trap); otherwise they may stay set inside the scope, and are cleared at its end.
class ExtendedPrecisionScope : private SavedFloatControl {
public:
    ExtendedPrecisionScope();
};

// Raw access to the control words, for code that must save and restore them around calls
// into libraries that may change them (and for tests).
std::uint16_t X87ControlWord();
void SetX87ControlWord(std::uint16_t word);
std::uint32_t SseControlWord();
void SetSseControlWord(std::uint32_t word);
// The x87 and SSE exception flags currently raised (0 when none is pending).
unsigned PendingFloatFlags();
void ClearFloatFlags();

}  // namespace trov
