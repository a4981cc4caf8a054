#pragma once

#include <cstdint>

namespace trov {

// Keeps the floating-point control words of the code around it: on leaving the scope the
// pending exception flags are cleared and the control words in force at its start are loaded
// again, whatever the scope (or a library it called) did in between.
class SavedFloatControl {
public:
    SavedFloatControl();
    ~SavedFloatControl();
    SavedFloatControl(const SavedFloatControl&) = delete;
    SavedFloatControl& operator=(const SavedFloatControl&) = delete;

private:
    std::uint16_t savedX87Control_;
    std::uint32_t savedSseControl_;
};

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
