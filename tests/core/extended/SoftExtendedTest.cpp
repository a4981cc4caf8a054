// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The software extended type against the x87 unit: millions of operations, their result bits
// and exception flags. On x86 each one is done by both and compared; everywhere a digest of the
// results is compared with the one the x87 unit gave when this table was made, so that the
// check cannot drift where no x87 unit exists (arm64 under qemu, for one).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <trov/SoftExtended.h>

#include "DirectedCases.h"
#include "ExtendedCases.h"
#include "X87Reference.h"

namespace trov {
namespace {

// Runs generated operand pairs through the software type and folds the result bits and flags into
// one digest per block, a block being an operation at a precision. Random pairs come from a
// generator seeded by the block's index, directed pairs from a fixed enumeration. Where an x87
// unit exists, its outcomes are compared pair by pair and it is they that are digested; elsewhere
// the software outcomes are. A digest depends on the order of the outcomes, so reordering blocks,
// draws or directed cases changes it even when the arithmetic is right.
struct Block {
    Operation operation;
    Precision precision;
    // FNV-1a of the x87 unit's outcomes of this block's kCasesPerBlock cases.
    std::uint64_t digest;
};

// The digests of the random blocks hold only for this count and this seed; changing either means
// recording them again on an x87 unit. The directed blocks use neither.
constexpr std::uint64_t kCasesPerBlock = 250'000;
constexpr std::uint64_t kSeed = 0x7E0B17;

#include "SoftExtendedDigests.inc"

// Indexed by the enumerator's value, so the names must keep the order of Operation. They are also
// printed after "Operation::" in the digest rows and so must match the enumerators' spelling.
const char* NameOf(Operation operation) {
    static const char* const kNames[] = {"Add",    "Subtract", "Multiply",
                                         "Divide", "Store",    "Integer"};
    return kNames[static_cast<int>(operation)];
}

// What one operation gave. Equality is on bits and flags, so +0 differs from -0, and two NaNs are
// equal when their bits are.
struct Outcome {
    SoftExtended value;
    unsigned flags;
    bool operator==(const Outcome& other) const {
        return value.SignExponent() == other.value.SignExponent() &&
               value.Significand() == other.value.Significand() && flags == other.flags;
    }
};

// The precision matters to the four arithmetic operations only; the store and the rounding to an
// integer ignore it, as they ignore b.
Outcome SoftDo(Operation operation, Precision precision, SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    switch (operation) {
        case Operation::Add:
            // A braced list is evaluated from left to right, so flags is read after the call has
            // set it. The same two values as arguments of an ordinary function call would have no
            // such guarantee.
            return {SoftAdd(a, b, precision, flags), flags};
        case Operation::Subtract:
            return {SoftSubtract(a, b, precision, flags), flags};
        case Operation::Multiply:
            return {SoftMultiply(a, b, precision, flags), flags};
        case Operation::Divide:
            return {SoftDivide(a, b, precision, flags), flags};
        case Operation::Store: {
            const double d = SoftToDouble(a, flags);
            std::uint64_t bits;
            __builtin_memcpy(&bits, &d, sizeof bits);
            // Carries the double's 64 bits unchanged in the significand, with a zero sign and
            // exponent. This is packing, not a value: the double's own sign sits in bit 63, and a
            // NaN's payload is compared along with the rest.
            return {SoftExtended::FromBits(0, bits), flags};
        }
        case Operation::Integer:
            return {SoftRoundToInteger(a, flags), flags};
    }
    return {};
}

// FNV-1a over 11 bytes per outcome: two of sign and exponent, eight of significand, one of flags.
// Only the low eight bits of the flags count.
class Digest {
public:
    void Add(const Outcome& outcome) {
        Mix(outcome.value.SignExponent(), 2);
        Mix(outcome.value.Significand(), 8);
        Mix(outcome.flags, 1);
    }
    std::uint64_t Value() const { return hash_; }

private:
    void Mix(std::uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // Takes bytes from the lowest up by shifting, not from memory, so the digest is the
            // same on either byte order. The product wraps modulo 2^64, as the hash intends.
            hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
        }
    }
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

#if TROV_X87_REFERENCE
std::string Describe(SoftExtended v) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", v.SignExponent(),
                  static_cast<unsigned long long>(v.Significand()));
    return text;
}

// TROV_EXTENDED_CASES=<n> runs n cases per block instead (a longer run on x86; the digests
// are checked only for the usual count).
std::uint64_t CasesPerBlock() {
    const char* text = std::getenv("TROV_EXTENDED_CASES");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : kCasesPerBlock;
}

TEST(SoftExtended, GivesTheX87UnitsResultsAndFlagsBitForBit) {
    const std::uint64_t count = CasesPerBlock();
    const bool print = std::getenv("TROV_PRINT_EXTENDED_DIGESTS") != nullptr;
    for (std::size_t i = 0; i < std::size(kBlocks); ++i) {
        const Block& block = kBlocks[i];
        const std::string name = std::string(NameOf(block.operation)) + " at " +
                                 std::to_string(static_cast<int>(block.precision)) + " bits";
        // A fresh generator per block keeps blocks independent of each other; MatchesTheX87Digests
        // seeds the same way and so sees the same operands.
        ExtendedCases cases(kSeed + i);
        Digest digest;
        int mismatches = 0;
        const X87Precision precision(block.precision);
        for (std::uint64_t n = 0; n < count; ++n) {
            const OperandPair pair = cases.Next(block.operation, n);
            const X87Outcome x87 = X87Do(block.operation, pair.a, pair.b);
            const Outcome hardware{x87.value, x87.flags};
            const Outcome soft = SoftDo(block.operation, block.precision, pair.a, pair.b);
            // Digests the unit's outcome, so a software error shows up as mismatches and leaves
            // the digest alone. A wrong digest with no mismatches points to changed cases.
            digest.Add(hardware);
            // The count goes up only on a mismatch and keeps going after the fifth, so the total
            // below is complete though only five are printed.
            if (!(soft == hardware) && ++mismatches <= 5) {
                ADD_FAILURE() << name << ", case " << n << ": " << Describe(pair.a) << ", "
                              << Describe(pair.b) << " gave " << Describe(soft.value) << " flags "
                              << soft.flags << ", the x87 unit " << Describe(hardware.value)
                              << " flags " << hardware.flags;
            }
        }
        EXPECT_EQ(mismatches, 0) << name << ": of " << count << " cases";
        if (print) {
            std::printf("    {Operation::%s, Precision::Bits%d, 0x%016llXull},\n",
                        NameOf(block.operation), static_cast<int>(block.precision),
                        static_cast<unsigned long long>(digest.Value()));
        }
        if (count == kCasesPerBlock) {
            EXPECT_EQ(digest.Value(), block.digest)
                << name << ": the cases are not those the digests were recorded for";
        }
    }
}

#else
TEST(SoftExtended, GivesTheX87UnitsResultsAndFlagsBitForBit) {
    GTEST_SKIP() << "no x87 unit here; SoftExtended.MatchesTheX87Digests checks the software "
                    "type against the x87 unit's recorded results";
}
#endif

TEST(SoftExtended, MatchesTheX87Digests) {
    for (std::size_t i = 0; i < std::size(kBlocks); ++i) {
        const Block& block = kBlocks[i];
        ExtendedCases cases(kSeed + i);
        Digest digest;
        // Uses the fixed count whatever the environment says, as the recorded digests hold for no
        // other.
        for (std::uint64_t n = 0; n < kCasesPerBlock; ++n) {
            const OperandPair pair = cases.Next(block.operation, n);
            digest.Add(SoftDo(block.operation, block.precision, pair.a, pair.b));
        }
        EXPECT_EQ(digest.Value(), block.digest)
            << NameOf(block.operation) << " at " << static_cast<int>(block.precision) << " bits";
    }
}

// The cases of DirectedCases.h, block by block: on x86 each one compared with the x87 unit;
// everywhere the digest of the outcomes compared with the one the x87 unit gave.
TEST(SoftExtended, GivesTheX87UnitsResultsAtTheEdgeOfEveryShift) {
    const bool print = std::getenv("TROV_PRINT_EXTENDED_DIGESTS") != nullptr;
    for (const Block& block : kDirectedBlocks) {
        const std::string name = std::string(NameOf(block.operation)) + " at " +
                                 std::to_string(static_cast<int>(block.precision)) + " bits";
        const std::vector<OperandPair> pairs = DirectedCases::For(block.operation);
        Digest digest;
#if TROV_X87_REFERENCE
        int mismatches = 0;
        // Sets the unit up for the whole block, so it stays in scope across the loop below.
        const X87Precision precision(block.precision);
#endif
        for (const OperandPair& pair : pairs) {
            const Outcome soft = SoftDo(block.operation, block.precision, pair.a, pair.b);
#if TROV_X87_REFERENCE
            const X87Outcome x87 = X87Do(block.operation, pair.a, pair.b);
            const Outcome hardware{x87.value, x87.flags};
            digest.Add(hardware);
            if (!(soft == hardware) && ++mismatches <= 5) {
                ADD_FAILURE() << name << ": " << Describe(pair.a) << ", " << Describe(pair.b)
                              << " gave " << Describe(soft.value) << " flags " << soft.flags
                              << ", the x87 unit " << Describe(hardware.value) << " flags "
                              << hardware.flags;
            }
#else
            // With no unit to ask, the software outcomes take the place of the unit's and must
            // lead to the same recorded digest.
            digest.Add(soft);
#endif
        }
#if TROV_X87_REFERENCE
        EXPECT_EQ(mismatches, 0) << name << ": of " << pairs.size() << " cases";
#endif
        if (print) {
            std::printf("    {Operation::%s, Precision::Bits%d, 0x%016llXull},\n",
                        NameOf(block.operation), static_cast<int>(block.precision),
                        static_cast<unsigned long long>(digest.Value()));
        }
        // Needs no check of the count, unlike the random blocks: the environment cannot change how
        // many directed pairs there are.
        EXPECT_EQ(digest.Value(), block.digest) << name;
    }
}

}  // namespace
}  // namespace trov
