/*
 * Checks that the two scope guards put the calling thread's floating-point control state back when
 * they end. Each test changes the x87 control word, lets a guard run out in an inner block and
 * compares the word afterwards.
 */
#include "FloatControl.h"

#include <gtest/gtest.h>

namespace trov {
namespace {

constexpr std::uint16_t kPrecisionMask = 0x0300;
constexpr std::uint16_t kRoundingMask = 0x0C00;
constexpr std::uint16_t kPrecision53 = 0x0200;
constexpr std::uint16_t kRoundUp = 0x0800;

TEST(ExtendedPrecisionScope, SetsExtendedPrecisionAndRestoresCallersWords) {
    const auto callerX87 = X87ControlWord();
    const auto callerSse = SseControlWord();
    const std::uint16_t reduced =
        (callerX87 & ~(kPrecisionMask | kRoundingMask)) | kPrecision53 | kRoundUp;
    SetX87ControlWord(reduced);
    {
        ExtendedPrecisionScope scope;
        // Both precision bits set means extended precision; both rounding bits clear means
        // rounding to nearest.
        EXPECT_EQ(X87ControlWord() & (kPrecisionMask | kRoundingMask), kPrecisionMask);
        // volatile keeps the compiler from working out the quotient itself, which would raise no
        // flag at run time.
        volatile long double one = 1.0L;
        volatile long double three = 3.0L;
        volatile long double third = one / three;  // raises the inexact flag
        (void)third;
        EXPECT_NE(PendingFloatFlags(), 0u);
    }
    EXPECT_EQ(X87ControlWord(), reduced);
    EXPECT_EQ(PendingFloatFlags(), 0u);
    SetX87ControlWord(callerX87);
    SetSseControlWord(callerSse);
}

TEST(SavedFloatControl, UndoesChangesMadeInsideTheScope) {
    const auto before = X87ControlWord();
    {
        SavedFloatControl keep;
        SetX87ControlWord((before & ~kPrecisionMask) | kPrecision53);
    }
    EXPECT_EQ(X87ControlWord(), before);
}

}  // namespace
}  // namespace trov
