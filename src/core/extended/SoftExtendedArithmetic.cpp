// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// SoftExtended's four operations, with the x87 unit's rules for special operands.
#include <trov/SoftExtended.h>

#include <bit>
#include <utility>

#include "SoftExtendedRounding.h"

namespace trov {
namespace {

using namespace soft;

bool IsNanKind(Kind kind) {
    return kind == Kind::QuietNan || kind == Kind::SignalingNan;
}

// The result of an operation with a NaN operand: a signaling NaN raises the invalid flag; the
// result is the quiet NaN operand, else the NaN with the larger significand, made quiet.
SoftExtended NanResult(SoftExtended a, const Parts& pa, SoftExtended b, const Parts& pb,
                       unsigned& flags) {
    if (pa.kind == Kind::SignalingNan || pb.kind == Kind::SignalingNan) {
        flags |= kFlagInvalid;
    }
    SoftExtended pick = a;
    if (!IsNanKind(pa.kind)) {
        pick = b;
    } else if (IsNanKind(pb.kind)) {
        if (pa.kind != pb.kind) {
            pick = pa.kind == Kind::QuietNan ? a : b;
        } else if ((pb.m << 2) > (pa.m << 2) ||
                   ((pb.m << 2) == (pa.m << 2) && !SignBit(b) && SignBit(a))) {
            pick = b;
        }
    }
    return SoftExtended::FromBits(pick.SignExponent(), pick.Significand() | kQuietBit);
}

// The special operands every operation treats alike: NaNs and unsupported encodings. Sets
// `done` when the result is decided.
SoftExtended CommonSpecials(SoftExtended a, const Parts& pa, SoftExtended b, const Parts& pb,
                            unsigned& flags, bool& done) {
    done = true;
    if (pa.kind == Kind::Unsupported || pb.kind == Kind::Unsupported) {
        flags |= kFlagInvalid;
        return kIndefinite;
    }
    if (IsNanKind(pa.kind) || IsNanKind(pb.kind)) {
        return NanResult(a, pa, b, pb, flags);
    }
    done = false;
    if (pa.denormal || pb.denormal) {
        flags |= kFlagDenormal;
    }
    return {};
}

// The sum of two finite values, b's sign already flipped for a subtraction.
SoftExtended AddFinite(Parts a, Parts b, Precision precision, unsigned& flags) {
    if (a.m == 0 && b.m == 0) {
        return Zero(a.negative && b.negative);
    }
    if (a.m == 0) {
        a.exponent = b.exponent;
    } else if (b.m == 0) {
        b.exponent = a.exponent;
    }
    if (a.exponent < b.exponent) {
        std::swap(a, b);
    }
    const int shift = a.exponent - b.exponent;
    const Wide high = Wide{a.m} << 63;
    Wide low = 0;
    bool sticky = false;
    if (shift < 127) {
        low = (Wide{b.m} << 63) >> shift;
        sticky = shift > 63 && (b.m & ((1ull << (shift - 63)) - 1)) != 0;
    } else {
        sticky = b.m != 0;
    }
    const int e = a.exponent - 63;
    if (a.negative == b.negative) {
        return RoundExtended(a.negative, high + low, e, sticky, precision, flags);
    }
    if (high == low && !sticky) {
        return Zero(false);
    }
    if (high < low) {  // only without sticky bits: the exponents are then close
        return RoundExtended(b.negative, low - high, e, false, precision, flags);
    }
    // With sticky bits the true difference is a little below high - low.
    return RoundExtended(a.negative, high - low - (sticky ? 1 : 0), e, sticky, precision, flags);
}

SoftExtended AddOrSubtract(SoftExtended a, SoftExtended b, bool subtract, Precision precision,
                           unsigned& flags) {
    const Parts pa = Decode(a);
    Parts pb = Decode(b);
    bool done = false;
    const SoftExtended special = CommonSpecials(a, pa, b, pb, flags, done);
    if (done) {
        return special;
    }
    pb.negative = pb.negative != subtract;
    if (pa.kind == Kind::Infinity || pb.kind == Kind::Infinity) {
        if (pa.kind == Kind::Infinity && pb.kind == Kind::Infinity && pa.negative != pb.negative) {
            flags |= kFlagInvalid;
            return kIndefinite;
        }
        return Infinity(pa.kind == Kind::Infinity ? pa.negative : pb.negative);
    }
    return AddFinite(pa, pb, precision, flags);
}

// A finite value that is not zero, its significand shifted up to set the integer bit.
Parts Normalized(Parts p) {
    const int shift = std::countl_zero(p.m);
    p.m <<= shift;
    p.exponent -= shift;
    return p;
}

SoftExtended DivideFinite(Parts a, Parts b, bool negative, Precision precision, unsigned& flags) {
    a = Normalized(a);
    b = Normalized(b);
    const Wide first = (Wide{a.m} << 64) / b.m;
    const Wide rest = (Wide{a.m} << 64) % b.m;
    const Wide second = (rest << 64) / b.m;
    const bool sticky = (second & 3) != 0 || (rest << 64) % b.m != 0;
    const Wide quotient = (first << 62) | (second >> 2);
    return RoundExtended(negative, quotient, a.exponent - b.exponent - 126, sticky, precision,
                         flags);
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    return SoftAdd(a, b, Precision::Bits64, flags);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    return SoftSubtract(a, b, Precision::Bits64, flags);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    return SoftMultiply(a, b, Precision::Bits64, flags);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    return SoftDivide(a, b, Precision::Bits64, flags);
}

SoftExtended SoftAdd(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags) {
    return AddOrSubtract(a, b, false, precision, flags);
}

SoftExtended SoftSubtract(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags) {
    return AddOrSubtract(a, b, true, precision, flags);
}

SoftExtended SoftMultiply(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags) {
    const Parts pa = Decode(a);
    const Parts pb = Decode(b);
    bool done = false;
    const SoftExtended special = CommonSpecials(a, pa, b, pb, flags, done);
    if (done) {
        return special;
    }
    const bool negative = pa.negative != pb.negative;
    const bool infinite = pa.kind == Kind::Infinity || pb.kind == Kind::Infinity;
    if (infinite && (pa.kind == Kind::Zero || pb.kind == Kind::Zero)) {
        flags |= kFlagInvalid;
        return kIndefinite;
    }
    if (infinite) {
        return Infinity(negative);
    }
    if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) {
        return Zero(negative);
    }
    return RoundExtended(negative, Wide{pa.m} * pb.m, pa.exponent + pb.exponent, false, precision,
                         flags);
}

SoftExtended SoftDivide(SoftExtended a, SoftExtended b, Precision precision, unsigned& flags) {
    const Parts pa = Decode(a);
    const Parts pb = Decode(b);
    const bool negative = pa.negative != pb.negative;
    const bool nanOrUnsupported = IsNanKind(pa.kind) || IsNanKind(pb.kind) ||
                                  pa.kind == Kind::Unsupported || pb.kind == Kind::Unsupported;
    // A division by zero raises the zero-divide flag alone, for a denormal dividend too, and
    // an infinity divided by zero raises nothing.
    if (!nanOrUnsupported && pb.kind == Kind::Zero) {
        if (pa.kind == Kind::Zero) {
            flags |= kFlagInvalid;
            return kIndefinite;
        }
        if (pa.kind == Kind::Finite) {
            flags |= kFlagZeroDivide;
        }
        return Infinity(negative);
    }
    bool done = false;
    const SoftExtended special = CommonSpecials(a, pa, b, pb, flags, done);
    if (done) {
        return special;
    }
    if (pa.kind == Kind::Infinity) {
        if (pb.kind == Kind::Infinity) {
            flags |= kFlagInvalid;
            return kIndefinite;
        }
        return Infinity(negative);
    }
    if (pb.kind == Kind::Infinity || pa.kind == Kind::Zero) {
        return Zero(negative);
    }
    return DivideFinite(pa, pb, negative, precision, flags);
}

}  // namespace trov
