#include "PowersOfTen.h"

#include <limits>

namespace trov {
namespace {

// Every entry is a decimal literal, so the compiler rounds it to the nearest extended value.
// Computing an entry from others would round twice and miss the nearest value.
constexpr Extended kT0[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};
// kT1[i] = 10^(32 i); index 0 is never used.
constexpr Extended kT1[16] = {
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L,
};
// kT2[i] = 10^(512 i); index 0 is never used.
constexpr Extended kT2[10] = {
    1e0L, 1e512L, 1e1024L, 1e1536L, 1e2048L, 1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L,
};

}  // namespace

Extended TimesPowerOfTen(Extended v, int k) {
    if (k == 0) {
        return v;
    }
    if (k >= kScaleLimit) {
        return std::numeric_limits<Extended>::infinity();
    }
    if (k <= -kScaleLimit) {
        return 0.0L;
    }
    const int n = k > 0 ? k : -k;
    const int i0 = n % 32;
    const int i1 = (n / 32) % 16;
    const int i2 = n / 512;
    if (k > 0) {
        v = v * kT0[i0];
        if (i1 != 0) {
            v = v * kT1[i1];
        }
        if (i2 != 0) {
            v = v * kT2[i2];
        }
    } else {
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
