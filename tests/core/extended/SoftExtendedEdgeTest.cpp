// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The software extended type at its edges, case by case: roundings that only a sticky bit
// decides, comparisons of equal and neighbouring values, the leading bit of denormals,
// classification and the conversions. Each row holds the x87 unit's answer; on x86 the unit
// itself is asked as well.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <trov/SoftExtended.h>

#include "X87Reference.h"

namespace trov {
namespace {

// Tests the software type with small tables whose rows give operands and expected answers as raw
// sign-exponent and significand bits. A test walks its table, calls the software functions, and
// names the row in any failure message. In the tests of sums, comparisons, classes and leading
// bits, builds with an x87 unit also hold the unit's answer against the same row, so a wrong table
// entry can be told from a wrong implementation. The helpers build, print and compare values by
// their bits, without relying on the arithmetic under test.
constexpr std::uint64_t kTop = 1ull << 63;

SoftExtended Bits(std::uint16_t signExponent, std::uint64_t significand) {
    return SoftExtended::FromBits(signExponent, significand);
}

// Gives four hex digits, a colon and sixteen more, the notation of the comments here: 1 prints as
// 3fff:8000000000000000. That is 21 characters and the terminator, well inside the buffer.
std::string Describe(SoftExtended v) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", v.SignExponent(),
                  static_cast<unsigned long long>(v.Significand()));
    return text;
}

// Compares representations, not values. The type's own == would not do for checking results, since
// it holds +0 and -0 equal and a NaN unequal to itself.
bool SameBits(SoftExtended a, SoftExtended b) {
    return a.SignExponent() == b.SignExponent() && a.Significand() == b.Significand();
}

#if TROV_X87_REFERENCE
// Copies the bits into the x87 memory layout: the 64-bit significand in the first eight bytes,
// sign and exponent in the two after it. Copying, unlike an arithmetic conversion, leaves
// signaling NaNs and denormals as they are.
long double ToLongDouble(SoftExtended v) {
    long double x = 0;
    const std::uint64_t m = v.Significand();
    const std::uint16_t e = v.SignExponent();
    std::memcpy(&x, &m, sizeof m);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &e, sizeof e);
    return x;
}
#endif

// One sum or difference, rounded to nearest at the given precision. The flags are the complete set
// expected, so 0 demands that the operation raise nothing, inexact included.
struct RoundingCase {
    const char* name;
    bool subtract;
    Precision precision;
    SoftExtended a;
    SoftExtended b;
    SoftExtended expected;
    unsigned flags;
};

// 1 is 0x3FFF:8000000000000000; a unit in its last place is 2^-63.
const RoundingCase kStickyRoundings[] = {
    {"1 + (1 + 2^-63) * 2^-64: above the tie, up", false, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 64, kTop | 1), Bits(0x3FFF, kTop | 1), kFlagInexact},
    {"1 + 2^-64: the tie, to even", false, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 64, kTop), Bits(0x3FFF, kTop), kFlagInexact},
    {"1 + (1 + 2^-63) * 2^-63: a hair above 1 + 2^-63", false, Precision::Bits64,
     Bits(0x3FFF, kTop), Bits(0x3FFF - 63, kTop | 1), Bits(0x3FFF, kTop | 1), kFlagInexact},
    {"1 - (1 + 2^-63) * 2^-65: below the tie, down", true, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 65, kTop | 1), Bits(0x3FFE, ~0ull), kFlagInexact},
    {"1 - 2^-65: the tie, to even", true, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 65, kTop), Bits(0x3FFF, kTop), kFlagInexact},
    {"1 - 2^-200: far below, still inexact", true, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 200, kTop), Bits(0x3FFF, kTop), kFlagInexact},
    {"1 + (2 - 2^-63) * 2^-127: inexact", false, Precision::Bits64, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 127, ~0ull), Bits(0x3FFF, kTop), kFlagInexact},
    {"1 + (1 + 2^-63) * 2^-53 at 53 bits: up", false, Precision::Bits53, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 53, kTop | 1), Bits(0x3FFF, kTop | (1ull << 11)), kFlagInexact},
    {"1 + (1 + 2^-63) * 2^-24 at 24 bits: up", false, Precision::Bits24, Bits(0x3FFF, kTop),
     Bits(0x3FFF - 24, kTop | 1), Bits(0x3FFF, kTop | (1ull << 40)), kFlagInexact},
    {"1 - 2^-64: exact", true, Precision::Bits64, Bits(0x3FFF, kTop), Bits(0x3FFF - 64, kTop),
     Bits(0x3FFE, ~0ull), 0},
};

// The spacing of values halves just below 1, which moves the tie. Above 1 the unit is 2^-63, so 1
// + 2^-64 is a tie and goes to the even significand, 1. Below 1 the unit is 2^-64, so 1 - 2^-64 is
// exact and the tie is 1 - 2^-65, which goes to 1 as well. A lowest bit set in the smaller operand
// pushes the sum just past such a tie, and losing that bit during the shift would round it the
// wrong way.
TEST(SoftExtendedEdges, RoundsSumsThatOnlyTheStickyBitDecides) {
    for (const RoundingCase& row : kStickyRoundings) {
        // Starts from zero for each row, so the set compared below belongs to this one operation.
        unsigned flags = 0;
        const SoftExtended result = row.subtract ? SoftSubtract(row.a, row.b, row.precision, flags)
                                                 : SoftAdd(row.a, row.b, row.precision, flags);
        EXPECT_TRUE(SameBits(result, row.expected))
            << row.name << ": " << Describe(result) << " instead of " << Describe(row.expected);
        EXPECT_EQ(flags, row.flags) << row.name;
#if TROV_X87_REFERENCE
        // X87Do takes no precision argument; the unit gets it from this object, which must
        // therefore be made before the call and live past it.
        const X87Precision precision(row.precision);
        const X87Outcome x87 =
            X87Do(row.subtract ? Operation::Subtract : Operation::Add, row.a, row.b);
        // Holds the unit against the table, not against the software result, so this message
        // points at the row itself.
        EXPECT_TRUE(SameBits(x87.value, row.expected)) << row.name << ": the x87 unit disagrees";
        EXPECT_EQ(x87.flags, row.flags) << row.name << ": the x87 unit disagrees";
#endif
    }
}

// A value with its place in the numeric order. Only the rank decides what a comparison should
// give; the position in the table has no effect.
struct Ranked {
    const char* name;
    SoftExtended value;
    int rank;  // equal ranks are equal values; -1 is unordered (NaN)
};

// Ranks rise by one from value to value, except that -0 and +0 share rank 8 because they compare
// equal. Denormals count in units of 2^-16445, so significand 1 is the smallest and 2 is 2^-16444.
// A new value needs the ranks above it renumbered.
const Ranked kOrdered[] = {
    {"-inf", Bits(0xFFFF, kTop), 0},
    {"-max", Bits(0xFFFE, ~0ull), 1},
    {"-2", Bits(0xC000, kTop), 2},
    {"-1.5", Bits(0xBFFF, kTop | (1ull << 62)), 3},
    {"-1", Bits(0xBFFF, kTop), 4},
    {"-smallest normal", Bits(0x8001, kTop), 5},
    {"-largest denormal", Bits(0x8000, ~0ull >> 1), 6},
    {"-smallest denormal", Bits(0x8000, 1), 7},
    {"-0", Bits(0x8000, 0), 8},
    {"+0", Bits(0x0000, 0), 8},
    {"smallest denormal", Bits(0x0000, 1), 9},
    {"2^-16444", Bits(0x0000, 2), 10},
    {"largest denormal", Bits(0x0000, ~0ull >> 1), 11},
    {"smallest normal", Bits(0x0001, kTop), 12},
    {"1 - 2^-64", Bits(0x3FFE, ~0ull), 13},
    {"1", Bits(0x3FFF, kTop), 14},
    {"1 + 2^-63", Bits(0x3FFF, kTop | 1), 15},
    {"1.5", Bits(0x3FFF, kTop | (1ull << 62)), 16},
    {"2", Bits(0x4000, kTop), 17},
    {"max", Bits(0x7FFE, ~0ull), 18},
    {"+inf", Bits(0x7FFF, kTop), 19},
    {"quiet NaN", Bits(0x7FFF, kTop | (1ull << 62)), -1},
    {"signaling NaN", Bits(0x7FFF, kTop | 1), -1},
    {"real indefinite", Bits(0xFFFF, kTop | (1ull << 62)), -1},
};

// Takes the full square of the table, 24 by 24, so each pair is seen in both orders and each value
// also meets itself, which matters for NaNs.
TEST(SoftExtendedEdges, ComparesEveryPairOfNeighboursEqualsAndNaNs) {
    for (const Ranked& x : kOrdered) {
        for (const Ranked& y : kOrdered) {
            // Needed because the NaNs share rank -1: without it, a NaN would be expected to equal
            // itself. With a NaN on either side, only != is expected to be true.
            const bool ordered = x.rank >= 0 && y.rank >= 0;
            const std::string name = std::string(x.name) + " and " + y.name;
            const SoftExtended a = x.value;
            const SoftExtended b = y.value;
            EXPECT_EQ(a == b, ordered && x.rank == y.rank) << name;
            EXPECT_EQ(a != b, !ordered || x.rank != y.rank) << name;
            EXPECT_EQ(a < b, ordered && x.rank < y.rank) << name;
            EXPECT_EQ(a <= b, ordered && x.rank <= y.rank) << name;
            EXPECT_EQ(a > b, ordered && x.rank > y.rank) << name;
            EXPECT_EQ(a >= b, ordered && x.rank >= y.rank) << name;
#if TROV_X87_REFERENCE
            // volatile makes the comparisons below load their operands at run time instead of
            // being folded by the compiler.
            const volatile long double la = ToLongDouble(a);
            const volatile long double lb = ToLongDouble(b);
            EXPECT_EQ(a < b, la < lb) << name << ": the x87 unit disagrees";
            EXPECT_EQ(a == b, la == lb) << name << ": the x87 unit disagrees";
#endif
        }
    }
}

// Infinities and NaNs share the exponent 0x7FFF and differ in the bits below the leading one: kTop
// alone is an infinity, while kTop | 1 is already a NaN. The sign is a property of its own, so -0
// and the real indefinite count as negative.
TEST(SoftExtendedEdges, ClassifiesEachKindOfValue) {
    struct Case {
        const char* name;
        SoftExtended value;
        bool nan, inf, finite, negative;
    } rows[] = {
        {"+0", Bits(0x0000, 0), false, false, true, false},
        {"-0", Bits(0x8000, 0), false, false, true, true},
        {"-smallest denormal", Bits(0x8000, 1), false, false, true, true},
        {"largest denormal", Bits(0x0000, ~0ull >> 1), false, false, true, false},
        {"-1", Bits(0xBFFF, kTop), false, false, true, true},
        {"max", Bits(0x7FFE, ~0ull), false, false, true, false},
        {"+inf", Bits(0x7FFF, kTop), false, true, false, false},
        {"-inf", Bits(0xFFFF, kTop), false, true, false, true},
        {"quiet NaN", Bits(0x7FFF, kTop | (1ull << 62)), true, false, false, false},
        {"signaling NaN, lowest bit", Bits(0x7FFF, kTop | 1), true, false, false, false},
        {"real indefinite", Bits(0xFFFF, kTop | (1ull << 62)), true, false, false, true},
    };
    for (const Case& row : rows) {
        EXPECT_EQ(IsNan(row.value), row.nan) << row.name;
        EXPECT_EQ(IsInf(row.value), row.inf) << row.name;
        EXPECT_EQ(IsFinite(row.value), row.finite) << row.name;
        EXPECT_EQ(SignBit(row.value), row.negative) << row.name;
        // Abs may touch the sign only. Comparing the significand as well shows that a NaN keeps
        // its payload and a denormal its bits.
        EXPECT_FALSE(SignBit(Abs(row.value))) << row.name;
        EXPECT_EQ(Abs(row.value).Significand(), row.value.Significand()) << row.name;
        // Negation has to flip the sign bit even of zeros and NaNs, which computing 0 - x would
        // not do: 0 - 0 is +0 when rounding to nearest.
        EXPECT_EQ(SignBit(-row.value), !row.negative) << row.name;
#if TROV_X87_REFERENCE
        const long double x = ToLongDouble(row.value);
        EXPECT_EQ(std::isnan(x), row.nan) << row.name << ": the x87 unit disagrees";
        EXPECT_EQ(std::isinf(x), row.inf) << row.name << ": the x87 unit disagrees";
#endif
    }
}

// For a normal value the answer is the biased exponent less 16383, whatever the significand:
// 0x3FFE gives -1 even with all bits set. A denormal's answer comes from its highest set bit p, as
// p - 16445: bit 62 gives -16383, bit 40 gives -16405, and significand 3, whose highest bit is 1,
// gives -16444.
TEST(SoftExtendedEdges, ILogBGivesTheLeadingBitOfNormalsAndDenormals) {
    struct Case {
        SoftExtended value;
        int expected;
    } rows[] = {
        {Bits(0x3FFF, kTop), 0},
        {Bits(0x3FFF, ~0ull), 0},
        {Bits(0xC000, kTop), 1},
        {Bits(0x3FFE, ~0ull), -1},
        {Bits(0x7FFE, ~0ull), 16383},
        {Bits(0x0001, kTop), -16382},
        {Bits(0x0000, ~0ull >> 1), -16383},
        {Bits(0x8000, 1ull << 62), -16383},
        {Bits(0x0000, (1ull << 62) - 1), -16384},
        {Bits(0x0000, 1ull << 40), -16405},
        {Bits(0x0000, 3), -16444},
        {Bits(0x0000, 1), -16445},
    };
    for (const Case& row : rows) {
        EXPECT_EQ(ILogB(row.value), row.expected) << Describe(row.value);
#if TROV_X87_REFERENCE
        EXPECT_EQ(std::ilogb(ToLongDouble(row.value)), row.expected)
            << Describe(row.value) << ": the x87 unit disagrees";
#endif
    }
    // Zero and infinity have no leading bit to report. They stay out of the table because the
    // standard lets std::ilogb return either INT_MIN or -INT_MAX for zero, so the library's answer
    // is no fixed reference.
    EXPECT_EQ(ILogB(Bits(0x8000, 0)), INT_MIN);
    EXPECT_EQ(ILogB(Bits(0x7FFF, kTop)), INT_MAX);
}

// Each double and 64-bit integer fits the wider format, so nothing may be rounded. Denormal
// doubles become normal here: 2^-1074 gets exponent 16383 - 1074 = 15309, or 0x3BCD, with only the
// leading bit set. The int64 minimum checks a magnitude, 2^63, that a signed 64-bit integer cannot
// hold.
TEST(SoftExtendedEdges, WidensDoublesAndIntegersExactly) {
    struct Case {
        const char* name;
        SoftExtended value;
        SoftExtended expected;
    } rows[] = {
        {"+0", SoftExtended(0.0), Bits(0x0000, 0)},
        {"-0", SoftExtended(-0.0), Bits(0x8000, 0)},
        {"2^-1074", SoftExtended(0x1p-1074), Bits(0x3BCD, kTop)},
        {"-3 * 2^-1074", SoftExtended(-0x3p-1074), Bits(0xBBCE, 3ull << 62)},
        {"largest denormal double", SoftExtended(0x0.fffffffffffffp-1022),
         Bits(0x3C00, 0xFFFFFFFFFFFFF000ull)},
        {"smallest normal double", SoftExtended(0x1p-1022), Bits(0x3C01, kTop)},
        {"1.5", SoftExtended(1.5), Bits(0x3FFF, 3ull << 62)},
        {"largest double", SoftExtended(0x1.fffffffffffffp+1023),
         Bits(0x43FE, 0xFFFFFFFFFFFFF800ull)},
        {"-inf", SoftExtended(-HUGE_VAL), Bits(0xFFFF, kTop)},
        {"int64 minimum", SoftExtended(INT64_MIN), Bits(0xC03E, kTop)},
        {"-1", SoftExtended(-1), Bits(0xBFFF, kTop)},
        {"0", SoftExtended(0), Bits(0x0000, 0)},
        {"uint64 maximum", SoftExtended(~0ull), Bits(0x403E, ~0ull)},
        {"2^63 + 1", SoftExtended(kTop | 1), Bits(0x403E, kTop | 1)},
    };
    for (const Case& row : rows) {
        EXPECT_TRUE(SameBits(row.value, row.expected))
            << row.name << ": " << Describe(row.value) << " instead of " << Describe(row.expected);
    }
    // The NaN is assembled from its bits to fix the payload. The 52 fraction bits move up by 11
    // beneath an explicit leading bit, so payload bit 0 arrives at bit 11, the 0x800 in the
    // expected value.
    double nan;
    const std::uint64_t nanBits = 0x7FF8000000000001ull;
    std::memcpy(&nan, &nanBits, sizeof nan);
    EXPECT_TRUE(SameBits(SoftExtended(nan), Bits(0x7FFF, 0xC000000000000800ull)));
}

// The fraction is cut off, not rounded: 1 - 2^-64 gives 0 and 1.5 gives 1. The largest value that
// fits is 2^64 - 1; from 2^64 up, for -1 and for infinity the expected result is 0, so a caller
// cannot tell these from a true zero by the result alone.
TEST(SoftExtendedEdges, GivesTheIntegralPartAsAnUnsignedIntegerWhereItFits) {
    struct Case {
        const char* name;
        SoftExtended value;
        std::uint64_t expected;
    } rows[] = {
        {"2^64 - 1", Bits(0x403E, ~0ull), ~0ull},
        {"2^63", Bits(0x403E, kTop), kTop},
        {"2^64", Bits(0x403F, kTop), 0},
        {"10^18", SoftExtended(1'000'000'000'000'000'000ull), 1'000'000'000'000'000'000ull},
        {"1.5", Bits(0x3FFF, 3ull << 62), 1},
        {"1 - 2^-64", Bits(0x3FFE, ~0ull), 0},
        {"2^-64", Bits(0x3FFF - 64, kTop), 0},
        {"a denormal", Bits(0x0000, ~0ull >> 1), 0},
        {"-1", Bits(0xBFFF, kTop), 0},
        {"+inf", Bits(0x7FFF, kTop), 0},
    };
    for (const Case& row : rows) {
        EXPECT_EQ(static_cast<std::uint64_t>(row.value), row.expected) << row.name;
    }
}

}  // namespace
}  // namespace trov
