// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The floating-point environment inside the core: the scope its entry points open, and raw
// access to the control words and exception flags, for the tests that check both.

#include <cstdint>

#include <trov/FloatControl.h>

// Whether the processor has an x87 unit whose control words these functions reach. Without
// one (arm64), the words are kept in software, and only the flags are the processor's own.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TROV_HAVE_X87 1
#else
#define TROV_HAVE_X87 0
#endif

// Whether arithmetic leaves exception flags that PendingFloatFlags can see. WebAssembly has
// none: its arithmetic raises nothing, and the C library's flags always read 0.
#if defined(__wasm__)
#define TROV_HAVE_FLOAT_FLAGS 0
#else
#define TROV_HAVE_FLOAT_FLAGS 1
#endif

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

// True when the floating-point state allows an operation that does no floating-point
// arithmetic to skip setting up and restoring its environment: every x87 exception masked and
// no x87 or SSE exception flag pending.
bool FloatStateIsClean();

}  // namespace trov
