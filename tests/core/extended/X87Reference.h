// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// The x87 unit itself doing the operations of ExtendedCases, as the reference that the
// software extended type is checked against. x86 only.

#include <cstdint>
#include <cstring>

#include <trov/SoftExtended.h>

#include "ExtendedCases.h"

namespace trov {

#if defined(__x86_64__) || defined(__i386__)
#define TROV_X87_REFERENCE 1

// Loads the x87 control word with every exception masked, rounding to nearest and
// `precision` for as long as it lives, and gives the previous one back.
class X87Precision {
public:
    explicit X87Precision(Precision precision) {
        asm volatile("fnstcw %0" : "=m"(saved_));
        const std::uint16_t field = precision == Precision::Bits64   ? 0x0300
                                    : precision == Precision::Bits53 ? 0x0200
                                                                     : 0x0000;
        const std::uint16_t word = 0x007F | field;
        asm volatile("fldcw %0" : : "m"(word));
    }
    ~X87Precision() {
        asm volatile("fnclex");
        asm volatile("fldcw %0" : : "m"(saved_));
    }
    X87Precision(const X87Precision&) = delete;
    X87Precision& operator=(const X87Precision&) = delete;

private:
    std::uint16_t saved_;
};

// The result of one operation: the extended result (or the double, in the low eight bytes of
// the significand, for Store) and the six exception flags.
struct X87Outcome {
    SoftExtended value;
    unsigned flags;
};

// a op b on the x87 unit, under the precision an X87Precision has set.
inline X87Outcome X87Do(Operation operation, SoftExtended a, SoftExtended b) {
    long double x;
    long double y;
    long double r = 0;
    double d = 0;
    const std::uint64_t am = a.Significand();
    const std::uint16_t ae = a.SignExponent();
    const std::uint64_t bm = b.Significand();
    const std::uint16_t be = b.SignExponent();
    std::memset(&x, 0, sizeof x);
    std::memset(&y, 0, sizeof y);
    std::memcpy(&x, &am, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &ae, 2);
    std::memcpy(&y, &bm, 8);
    std::memcpy(reinterpret_cast<char*>(&y) + 8, &be, 2);
    std::uint16_t status = 0;
    asm volatile("fnclex");
    switch (operation) {
        case Operation::Add:
            asm volatile("fldt %2\n\tfldt %1\n\tfadd %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)"
                         : "=m"(r)
                         : "m"(x), "m"(y)
                         : "st", "st(1)");
            break;
        case Operation::Subtract:
            asm volatile("fldt %2\n\tfldt %1\n\tfsub %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)"
                         : "=m"(r)
                         : "m"(x), "m"(y)
                         : "st", "st(1)");
            break;
        case Operation::Multiply:
            asm volatile("fldt %2\n\tfldt %1\n\tfmul %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)"
                         : "=m"(r)
                         : "m"(x), "m"(y)
                         : "st", "st(1)");
            break;
        case Operation::Divide:
            asm volatile("fldt %2\n\tfldt %1\n\tfdiv %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)"
                         : "=m"(r)
                         : "m"(x), "m"(y)
                         : "st", "st(1)");
            break;
        case Operation::Store:
            asm volatile("fldt %1\n\tfstpl %0" : "=m"(d) : "m"(x) : "st");
            break;
        case Operation::Integer:
            asm volatile("fldt %1\n\tfrndint\n\tfstpt %0" : "=m"(r) : "m"(x) : "st");
            break;
    }
    asm volatile("fnstsw %0" : "=m"(status));
    if (operation == Operation::Store) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return {SoftExtended::FromBits(0, bits), status & 0x3Fu};
    }
    std::uint64_t rm;
    std::uint16_t re;
    std::memcpy(&rm, &r, 8);
    std::memcpy(&re, reinterpret_cast<const char*>(&r) + 8, 2);
    return {SoftExtended::FromBits(re, rm), status & 0x3Fu};
}
#else
#define TROV_X87_REFERENCE 0
#endif

}  // namespace trov
