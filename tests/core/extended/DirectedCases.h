// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// Operands aimed at every edge of the shifts inside the software extended type, one by one
// rather than by chance: an addend shifted by each distance from 0 to 130 bits, products and
// quotients whose result lands at each bit position of the denormal range and at the top of the
// exponent range, and values whose rounding to a double or to an integer drops each count of
// bits with a tie, a tie and a little, or a little less than a tie behind the kept bits. Random
// cases reach such corners only by luck: an addition whose exponents differ by exactly 64 is one
// in thousands of them.

#include <cstdint>
#include <vector>

#include <trov/SoftExtended.h>

#include "ExtendedCases.h"

namespace trov {

class DirectedCases {
public:
    static std::vector<OperandPair> For(Operation operation) {
        std::vector<OperandPair> pairs;
        switch (operation) {
            case Operation::Add:
            case Operation::Subtract:
                AddShifts(pairs);
                break;
            case Operation::Multiply:
                AddProducts(pairs);
                break;
            case Operation::Divide:
                AddQuotients(pairs);
                break;
            case Operation::Store:
                AddStores(pairs);
                break;
            case Operation::Integer:
                AddIntegers(pairs);
                break;
        }
        return pairs;
    }

private:
    static constexpr std::uint64_t kTop = 1ull << 63;
    static constexpr int kBias = 16383;

    static SoftExtended Make(bool negative, int biased, std::uint64_t significand) {
        return SoftExtended::FromBits(
            static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biased & 0x7FFF)), significand);
    }

    // Significands with the bit patterns that rounding at 64, 53 and 24 bits cares about: the
    // smallest and largest, a lowest bit set, ties and carries at 53 and 24 bits.
    static const std::vector<std::uint64_t>& Significands() {
        static const std::vector<std::uint64_t> values = {
            kTop,
            kTop | 1,
            ~0ull,
            kTop | (1ull << 62),
            kTop | (1ull << 10),                 // a tie at 53 bits
            kTop | (1ull << 11) | (1ull << 10),  // a tie at 53 bits, odd
            kTop | ((1ull << 11) - 1),           // a carry at 53 bits
            kTop | (1ull << 39),                 // a tie at 24 bits
            ~0ull << 40,                         // 24 ones
            0xAAAAAAAAAAAAAAAAull,
            kTop | (1ull << 31),
        };
        return values;
    }

    // For each count d of dropped bits from 1 to 63: a tie (the highest dropped bit alone), a tie
    // and a little, a little less than a tie, and a tie with the lowest kept bit odd.
    static std::vector<std::uint64_t> TieSignificands() {
        std::vector<std::uint64_t> values = {kTop, ~0ull};
        for (int d = 1; d < 64; ++d) {
            const std::uint64_t half = 1ull << (d - 1);
            values.push_back(kTop | half);
            values.push_back(kTop | half | 1);
            values.push_back(kTop | (half - 1));
            if (d < 63) {
                values.push_back(kTop | (half << 1) | half);
            }
        }
        return values;
    }

    // b below a by each distance from 0 to 130 bits, in the middle of the range, at the bottom
    // (b then denormal), at the top (the sum overflowing); every sign and significand pairing.
    static void AddShifts(std::vector<OperandPair>& pairs) {
        for (const int top : {kBias, 130, 0x7FFE}) {
            for (int shift = 0; shift <= 130; ++shift) {
                for (const std::uint64_t ma : Significands()) {
                    for (const std::uint64_t mb : Significands()) {
                        for (int signs = 0; signs < 4; ++signs) {
                            const int eb = top - shift;
                            const SoftExtended a = Make((signs & 1) != 0, top, ma);
                            const SoftExtended b = eb >= 1 ? Make((signs & 2) != 0, eb, mb)
                                                   : 1 - eb < 64
                                                       ? Make((signs & 2) != 0, 0, mb >> (1 - eb))
                                                       : Make((signs & 2) != 0, 0, 1);
                            pairs.push_back({a, b});
                            pairs.push_back({b, a});
                        }
                    }
                }
            }
        }
    }

    // Results whose leading bit lies from 130 bits below the smallest normal one up to it, and
    // at the top of the range: every count of bits the rounding drops for a denormal result.
    static void AddProducts(std::vector<OperandPair>& pairs) {
        for (int target = 1 - 130; target <= 3; ++target) {
            AddPatternPairs(pairs, 200, target + kBias - 200, false);
        }
        for (int target = 0x7FFE - 2; target <= 0x7FFE + 1; ++target) {
            AddPatternPairs(pairs, 0x7000, target + kBias - 0x7000, false);
        }
        for (int shift = 1; shift < 64; ++shift) {  // a denormal operand
            for (const int eb : {kBias, kBias + 63, kBias + 70}) {
                for (const std::uint64_t m : Significands()) {
                    for (const std::uint64_t mb : Significands()) {
                        pairs.push_back({Make(false, 0, m >> shift), Make(true, eb, mb)});
                    }
                }
            }
        }
    }

    static void AddQuotients(std::vector<OperandPair>& pairs) {
        for (int target = 1 - 130; target <= 3; ++target) {
            AddPatternPairs(pairs, 200, 200 - target + kBias, true);
        }
        for (int target = 0x7FFE - 2; target <= 0x7FFE + 1; ++target) {
            AddPatternPairs(pairs, 0x7FF0, 0x7FF0 - target + kBias, true);
        }
        AddPatternPairs(pairs, kBias, kBias, true);
        for (int shift = 1; shift < 64; ++shift) {  // a denormal dividend or divisor
            for (const int e : {kBias, kBias - 63, 40}) {
                for (const std::uint64_t m : Significands()) {
                    for (const std::uint64_t mb : Significands()) {
                        pairs.push_back({Make(false, 0, m >> shift), Make(true, e, mb)});
                        pairs.push_back({Make(true, e, mb), Make(false, 0, m >> shift)});
                    }
                }
            }
        }
    }

    // Every significand pairing at exponents ea and eb (only those that are valid), each sign;
    // for a divisor also quotients that are exact with bits far below the 64th.
    static void AddPatternPairs(std::vector<OperandPair>& pairs, int ea, int eb, bool divide) {
        if (eb < 1 || eb > 0x7FFE) {
            return;
        }
        for (const std::uint64_t ma : Significands()) {
            for (const std::uint64_t mb : Significands()) {
                pairs.push_back({Make(false, ea, ma), Make(false, eb, mb)});
                pairs.push_back({Make(true, ea, ma), Make(false, eb, mb)});
            }
        }
        if (divide) {  // 3 * 2^62 * q / (3 * 2^62) = q, whatever q's low bits are
            for (const std::uint64_t q : TieSignificands()) {
                const std::uint64_t threeQuarters = 3ull << 62;
                const unsigned __int128 product = static_cast<unsigned __int128>(q) * 3;
                const auto high = static_cast<std::uint64_t>(product >> 2);
                if ((product & 3) == 0 && (high >> 63) != 0) {
                    pairs.push_back({Make(false, ea, high), Make(false, eb, threeQuarters)});
                }
            }
        }
    }

    // Around the smallest and largest doubles: every count of bits the store drops.
    static void AddStores(std::vector<OperandPair>& pairs) {
        const std::vector<std::uint64_t> ties = TieSignificands();
        auto add = [&](int biased) {
            for (const std::uint64_t m : ties) {
                pairs.push_back({Make(false, biased, m), {}});
                pairs.push_back({Make(true, biased, m), {}});
            }
        };
        for (int lead = -1022 - 66; lead <= -1020; ++lead) {
            add(kBias + lead);
        }
        for (int lead = 1021; lead <= 1024; ++lead) {
            add(kBias + lead);
        }
        for (int shift = 1; shift < 64; ++shift) {
            pairs.push_back({Make(false, 0, ~0ull >> shift), {}});
        }
    }

    // Values from 1/8 to 2^65: every count of fraction bits the rounding to an integer drops.
    static void AddIntegers(std::vector<OperandPair>& pairs) {
        const std::vector<std::uint64_t> ties = TieSignificands();
        for (int lead = -3; lead <= 65; ++lead) {
            for (const std::uint64_t m : ties) {
                pairs.push_back({Make(false, kBias + lead, m), {}});
                pairs.push_back({Make(true, kBias + lead, m), {}});
            }
        }
        for (int shift = 1; shift < 64; ++shift) {
            pairs.push_back({Make(true, 0, ~0ull >> shift), {}});
        }
    }
};

}  // namespace trov
