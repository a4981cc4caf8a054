// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Every entry point of the number code leaves no floating-point exception flag pending, also
// when its caller had some pending before the call: a flag left behind would trap at the
// program's next floating-point instruction once it unmasks that exception. Checking the
// control words alone does not show it; the flags are read here after each call.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <trov/Calculation.h>
#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/Calculation.h>
#include <trov/detail/DecimalForm.h>
#include <trov/detail/FloatControl.h>

#include "../extended/ControlWordTest.h"
#include "SeparatorTest.h"

namespace trov {
namespace {

// Every exception masked (reserved bit 6 set), 64-bit precision, round to nearest.
constexpr std::uint16_t kAllMaskedWord = kPrecision64 | 0x7F;
constexpr std::uint32_t kSseFlags = 0x3F;

// Flags the caller raises before it calls the number code, with its own arithmetic.
enum class CallerFlags { None, Double, X87, Both };

void RaiseDoubleFlags() {
    volatile double big = 1e308;
    volatile double three = 3;
    volatile double overflowed = big * 10;
    volatile double third = 1 / three;
    (void)overflowed;
    (void)third;
}

void RaiseX87Flags() {
#if TROV_HAVE_X87
    volatile long double big = 1e4000L;
    volatile long double overflowed = big * big;
    (void)overflowed;
#endif
}

struct Call {
    const char* name;
    std::function<void()> run;
};

const Call kCalls[] = {
    {"ReadOperand, ordinary", [] { (void)ReadOperand("2,5"); }},
    {"ReadOperand, beyond the fast path",
     [] { (void)ReadOperand("1,000000000000000000001E-300"); }},
    {"ReadOperand, beyond the range",
     [] { EXPECT_THROW((void)ReadOperand("1E4999"), EConvertError); }},
    {"ReadOperand, not a number", [] { EXPECT_THROW((void)ReadOperand("abc"), EConvertError); }},
    {"ScaleByPowerOfTen, overflowing", [] { (void)ScaleByPowerOfTen(1e300L, 4900); }},
    {"ScaleByPowerOfTen, underflowing", [] { (void)ScaleByPowerOfTen(1e-300L, -4900); }},
    {"FormatResult", [] { (void)FormatResult(1.0 / 3); }},
    {"ToDecimalForm", [] { (void)ToDecimalForm(4.94e-324, 18); }},
    {"ReadDoubleOperand", [] { (void)ReadDoubleOperand("0,1"); }},
    {"ReadDoubleOperand, overflow",
     [] { EXPECT_THROW((void)ReadDoubleOperand("1E400"), EOverflow); }},
    {"ComputeResult", [] { (void)ComputeResult(ResultKind::Quotient, 1, 3); }},
    {"ComputeResult, overflow",
     [] { EXPECT_THROW((void)ComputeResult(ResultKind::Product, 1e200, 1e200), EOverflow); }},
    {"ComputeResult, zero divide",
     [] { EXPECT_THROW((void)ComputeResult(ResultKind::Quotient, 1, 0), EZeroDivide); }},
    {"ComputeResult, underflow", [] { (void)ComputeResult(ResultKind::Product, 1e-200, 1e-200); }},
    {"Calculate", [] { (void)Calculate("1,063", "2,525", [](ResultKind, const std::string&) {}); }},
    {"Calculate, overflow",
     [] {
         EXPECT_THROW((void)Calculate("1E300", "1E-10", [](ResultKind, const std::string&) {}),
                      EOverflow);
     }},
};

class PendingFlags : public ::testing::Test {
private:
    SavedDecimalSeparator separator_{','};
    SavedControlWords controlWords_;
};

TEST_F(PendingFlags, NoCallLeavesAFlagPendingWhateverTheCallerHadPending) {
    ClearFloatFlags();
    SetX87ControlWord(kAllMaskedWord);
    RaiseDoubleFlags();
    if ((PendingFloatFlags() & kSseFlags) == 0) {
        GTEST_SKIP() << "this processor keeps no floating-point exception flags";
    }
    for (const CallerFlags caller :
         {CallerFlags::None, CallerFlags::Double, CallerFlags::X87, CallerFlags::Both}) {
        for (const Call& call : kCalls) {
            const std::string name = std::string(call.name) + ", caller's flags " +
                                     std::to_string(static_cast<int>(caller));
            ClearFloatFlags();
            SetX87ControlWord(kAllMaskedWord);
            if (caller == CallerFlags::Double || caller == CallerFlags::Both) {
                RaiseDoubleFlags();
            }
            if (caller == CallerFlags::X87 || caller == CallerFlags::Both) {
                RaiseX87Flags();
            }
            const std::uint16_t x87 = X87ControlWord();
            const std::uint32_t sse = SseControlWord() & ~kSseFlags;
            call.run();
            const unsigned flags = PendingFloatFlags();
            EXPECT_EQ(flags, 0u) << name;
            EXPECT_EQ(X87ControlWord(), x87) << name;
            EXPECT_EQ(SseControlWord() & ~kSseFlags, sse) << name;
        }
    }
}

}  // namespace
}  // namespace trov
