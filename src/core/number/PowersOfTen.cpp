// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "PowersOfTen.h"

namespace trov {
namespace {

// Every entry is the extended value nearest to its power of ten (ties to even), written as its
// bits so that every platform and compiler has the same table; a test compares them with the
// compiler's own rounding of the decimal literals where long double is the x87 format.
// Computing an entry from others would round twice and miss the nearest value.
constexpr Extended kT0[32] = {
    ExtendedFromBits(0x3FFF, 0x8000000000000000ull),  // 10^0
    ExtendedFromBits(0x4002, 0xA000000000000000ull),  // 10^1
    ExtendedFromBits(0x4005, 0xC800000000000000ull),  // 10^2
    ExtendedFromBits(0x4008, 0xFA00000000000000ull),  // 10^3
    ExtendedFromBits(0x400C, 0x9C40000000000000ull),  // 10^4
    ExtendedFromBits(0x400F, 0xC350000000000000ull),  // 10^5
    ExtendedFromBits(0x4012, 0xF424000000000000ull),  // 10^6
    ExtendedFromBits(0x4016, 0x9896800000000000ull),  // 10^7
    ExtendedFromBits(0x4019, 0xBEBC200000000000ull),  // 10^8
    ExtendedFromBits(0x401C, 0xEE6B280000000000ull),  // 10^9
    ExtendedFromBits(0x4020, 0x9502F90000000000ull),  // 10^10
    ExtendedFromBits(0x4023, 0xBA43B74000000000ull),  // 10^11
    ExtendedFromBits(0x4026, 0xE8D4A51000000000ull),  // 10^12
    ExtendedFromBits(0x402A, 0x9184E72A00000000ull),  // 10^13
    ExtendedFromBits(0x402D, 0xB5E620F480000000ull),  // 10^14
    ExtendedFromBits(0x4030, 0xE35FA931A0000000ull),  // 10^15
    ExtendedFromBits(0x4034, 0x8E1BC9BF04000000ull),  // 10^16
    ExtendedFromBits(0x4037, 0xB1A2BC2EC5000000ull),  // 10^17
    ExtendedFromBits(0x403A, 0xDE0B6B3A76400000ull),  // 10^18
    ExtendedFromBits(0x403E, 0x8AC7230489E80000ull),  // 10^19
    ExtendedFromBits(0x4041, 0xAD78EBC5AC620000ull),  // 10^20
    ExtendedFromBits(0x4044, 0xD8D726B7177A8000ull),  // 10^21
    ExtendedFromBits(0x4048, 0x878678326EAC9000ull),  // 10^22
    ExtendedFromBits(0x404B, 0xA968163F0A57B400ull),  // 10^23
    ExtendedFromBits(0x404E, 0xD3C21BCECCEDA100ull),  // 10^24
    ExtendedFromBits(0x4052, 0x84595161401484A0ull),  // 10^25
    ExtendedFromBits(0x4055, 0xA56FA5B99019A5C8ull),  // 10^26
    ExtendedFromBits(0x4058, 0xCECB8F27F4200F3Aull),  // 10^27
    ExtendedFromBits(0x405C, 0x813F3978F8940984ull),  // 10^28
    ExtendedFromBits(0x405F, 0xA18F07D736B90BE5ull),  // 10^29
    ExtendedFromBits(0x4062, 0xC9F2C9CD04674EDFull),  // 10^30
    ExtendedFromBits(0x4065, 0xFC6F7C4045812296ull),  // 10^31
};
// kT1[i] = 10^(32 i); index 0 is never used.
constexpr Extended kT1[16] = {
    ExtendedFromBits(0x3FFF, 0x8000000000000000ull),  // 10^0
    ExtendedFromBits(0x4069, 0x9DC5ADA82B70B59Eull),  // 10^32
    ExtendedFromBits(0x40D3, 0xC2781F49FFCFA6D5ull),  // 10^64
    ExtendedFromBits(0x413D, 0xEFB3AB16C59B14A3ull),  // 10^96
    ExtendedFromBits(0x41A8, 0x93BA47C980E98CE0ull),  // 10^128
    ExtendedFromBits(0x4212, 0xB616A12B7FE617AAull),  // 10^160
    ExtendedFromBits(0x427C, 0xE070F78D3927556Bull),  // 10^192
    ExtendedFromBits(0x42E7, 0x8A5296FFE33CC930ull),  // 10^224
    ExtendedFromBits(0x4351, 0xAA7EEBFB9DF9DE8Eull),  // 10^256
    ExtendedFromBits(0x43BB, 0xD226FC195C6A2F8Cull),  // 10^288
    ExtendedFromBits(0x4426, 0x81842F29F2CCE376ull),  // 10^320
    ExtendedFromBits(0x4490, 0x9FA42700DB900AD2ull),  // 10^352
    ExtendedFromBits(0x44FA, 0xC4C5E310AEF8AA17ull),  // 10^384
    ExtendedFromBits(0x4564, 0xF28A9C07E9B09C59ull),  // 10^416
    ExtendedFromBits(0x45CF, 0x957A4AE1EBF7F3D4ull),  // 10^448
    ExtendedFromBits(0x4639, 0xB83ED8DC0795A262ull),  // 10^480
};
// kT2[i] = 10^(512 i); index 0 is never used.
constexpr Extended kT2[10] = {
    ExtendedFromBits(0x3FFF, 0x8000000000000000ull),  // 10^0
    ExtendedFromBits(0x46A3, 0xE319A0AEA60E91C7ull),  // 10^512
    ExtendedFromBits(0x4D48, 0xC976758681750C17ull),  // 10^1024
    ExtendedFromBits(0x53ED, 0xB2B8353B3993A7E4ull),  // 10^1536
    ExtendedFromBits(0x5A92, 0x9E8B3B5DC53D5DE5ull),  // 10^2048
    ExtendedFromBits(0x6137, 0x8CA554C020A1F0A6ull),  // 10^2560
    ExtendedFromBits(0x67DB, 0xF9895D25D88B5A8Bull),  // 10^3072
    ExtendedFromBits(0x6E80, 0xDD5DC8A2BF27F3F8ull),  // 10^3584
    ExtendedFromBits(0x7525, 0xC46052028A20979Bull),  // 10^4096
    ExtendedFromBits(0x7BCA, 0xAE3511626ED559F0ull),  // 10^4608
};

}  // namespace

// Splits |k| into a remainder below 32, a multiple of 32 below 512 and a multiple of 512, and
// applies one table entry for each part, so that any scale takes at most three multiplications or
// divisions. Each of these rounds in the caller's precision and rounding mode, so their number and
// order are part of the result: merging or reordering them can change the last bits.
Extended TimesPowerOfTen(Extended v, int k) {
    if (k == 0) {
        return v;
    }
    // Both limit checks come before the negation and the table lookups: they keep k = INT_MIN from
    // being negated, which would overflow, and hold n to 5119 at most. v is not looked at here, so
    // a zero or negative v gives the same infinity.
    if (k >= kScaleLimit) {
        return kExtendedInfinity;
    }
    // As above, the result does not depend on v: even an infinite v gives zero here.
    if (k <= -kScaleLimit) {
        return 0;
    }
    const int n = k > 0 ? k : -k;
    // For k = 1000, i0 is 8, i1 is 31 % 16 = 15 and i2 is 1, which stand for 10^8 * 10^480 *
    // 10^512.
    const int i0 = n % 32;
    const int i1 = (n / 32) % 16;
    // With n at most 5119 this is at most 9, the last index of kT2; a larger kScaleLimit would
    // need more entries there.
    const int i2 = n / 512;
    if (k > 0) {
        // Needs no test for i0 = 0, since multiplying by 1 changes nothing. Every factor is at
        // least 1, so the partial products only grow in magnitude and none overflows on the way to
        // a finite result.
        v = v * kT0[i0];
        if (i1 != 0) {
            v = v * kT1[i1];
        }
        if (i2 != 0) {
            v = v * kT2[i2];
        }
    } else {
        // Divides by the positive power instead of multiplying by a negative one, which binary
        // floating point cannot hold exactly. The powers up to 10^27 are exact in 64 bits of
        // mantissa, so for k from -27 to -1 this division is the only rounding.
        v = v / kT0[i0];
        if (i1 != 0) {
            v = v / kT1[i1];
        }
        if (i2 != 0) {
            v = v / kT2[i2];
        }
    }
    return v;
}

}  // namespace trov
