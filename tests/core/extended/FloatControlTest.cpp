// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/detail/FloatControl.h>

#include <gtest/gtest.h>

#include "ControlWordTest.h"

namespace trov {
namespace {

// Checks that what happens inside a floating-point control scope does not outlive it: a test
// changes the x87 control word around or inside a block and compares the word after the closing
// brace.
TEST(ExtendedPrecisionScope, SetsExtendedPrecisionAndRestoresCallersWords) {
    if (!TROV_HAVE_FLOAT_FLAGS) {
        GTEST_SKIP() << "no floating-point flags on this processor (WebAssembly): the scope's "
                        "clearing of pending flags cannot be seen";
    }
    const SavedControlWords caller;
    // Differs from the scope's own setting in both precision and rounding, so neither the check
    // inside nor the one after can pass by accident.
    const std::uint16_t reduced = WithPrecisionAndRounding(caller.X87(), kPrecision53, kRoundUp);
    SetX87ControlWord(reduced);
    {
        ExtendedPrecisionScope scope;
        EXPECT_EQ(X87ControlWord() & (kPrecisionMask | kRoundingMask), kPrecisionMask);
        // volatile keeps the division at run time; folded by the compiler, it would raise no flag.
        volatile long double one = 1.0L;
        volatile long double three = 3.0L;
        volatile long double third = one / three;  // raises the inexact flag
        (void)third;
        EXPECT_NE(PendingFloatFlags(), 0u);
    }
    EXPECT_EQ(X87ControlWord(), reduced);
    EXPECT_EQ(PendingFloatFlags(), 0u);
}

TEST(SavedFloatControl, UndoesChangesMadeInsideTheScope) {
    const auto before = X87ControlWord();
    {
        SavedFloatControl keep;
        SetX87ControlWord(WithPrecision(before, kPrecision53));
    }
    EXPECT_EQ(X87ControlWord(), before);
}

}  // namespace
}  // namespace trov
