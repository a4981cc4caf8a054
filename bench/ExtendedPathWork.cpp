// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// ReadOperand, FormatResult, Calculate and the four operations on typical operands, timed with
// the steady clock. Built once against each core (see ExtendedPathWork.h).
#include "ExtendedPathWork.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <trov/Calculation.h>
#include <trov/Errors.h>
#include <trov/NumberText.h>

namespace trov {
namespace {

// Each entry must be a text that ReadOperand accepts with "." as separator, because the timing
// loops catch no exception. Order matters too: TimeOperations works on neighbouring entries.
const std::vector<std::string> kTexts = {
    "2",
    "3",
    "1.5",
    " -2.5 ",
    "123456.789",
    "0.1",
    "1E23",
    "1e-310",
    "1.063",
    "2.525",
    "-0",
    "+7",
    "1E308",
    "99999999999999.99",
    "0.00012",
    "45",
    "1E126",
    "37E46",
    "3.14159265358979",
    "6.02214076E23",
};

// Runs from the smallest denormal, 4.94e-324, up to 1e300. All entries are averaged into one
// figure, so adding or removing one shifts the result.
const std::vector<double> kDoubles = {
    5.0,
    -1.0,
    6.0,
    2.0 / 3.0,
    0.30000000000000004,
    1.5e20,
    123456.789,
    1e-5,
    1e300,
    4.94e-324,
    45.0 / 158.0,
    2.684075,
    -0.6,
    1000000000000005.0,
};

// Pairs that calculate all four results (no error: an exception would cost more than the rest).
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"2", "3"},
    {"0.1", "0.2"},
    {"1.5", "-2.5"},
    {"1.063", "2.525"},
    {"123456.789", "0.00012"},
    {"1E126", "37E46"},
    {"-0", "5"},
    {"1E-200", "1E-200"},
};

// Keeps the compiler from dropping the work whose result nothing else uses.
volatile std::uint64_t gSink;

// Times five runs of 2000 calls to `work` and keeps the fastest, since other load on the machine
// can only lengthen a run. `callsPerRound` only divides the time, so it must equal the number of
// operations one `work()` performs: with 20 texts, a run's time is divided by 40,000.
template <typename Work>
double NanosecondsPerCall(std::size_t callsPerRound, Work work) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const int rounds = 2000;
        for (int i = 0; i < rounds; ++i) {
            work();
        }
        const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
        best = std::min(best, spent.count() / (rounds * static_cast<double>(callsPerRound)));
    }
    return best;
}

double TimeRead() {
    return NanosecondsPerCall(kTexts.size(), [] {
        for (const std::string& text : kTexts) {
            gSink = gSink + static_cast<std::uint64_t>(SignificandOf(ReadOperand(text)));
        }
    });
}

// The figure covers the throw and the catch as well as the parsing.
double TimeRejected() {
    return NanosecondsPerCall(1, [] {
        try {
            (void)ReadOperand("12x");
        } catch (const EConvertError& error) {
            gSink = gSink + error.Message().size();
        }
    });
}

double TimeFormat() {
    return NanosecondsPerCall(kDoubles.size(), [] {
        for (const double value : kDoubles) {
            gSink = gSink + FormatResult(value).size();
        }
    });
}

// One call is one pair with all its results, and the empty callback keeps any use of them out of
// the time.
double TimeCalculate() {
    return NanosecondsPerCall(kPairs.size(), [] {
        for (const auto& [a, b] : kPairs) {
            gSink = gSink + Calculate(a, b, [](ResultKind, const std::string&) {}).size();
        }
    });
}

// The four operations on extended values, each rounded to 64 bits.
double TimeOperations() {
    // Static storage lets the captureless lambda below reach the values, which are parsed once,
    // before the clock starts.
    static std::vector<Extended> values;
    if (values.empty()) {
        SetDecimalSeparator('.');
        for (const std::string& text : kTexts) {
            const Extended v = ReadOperand(text);
            // Every value but the first serves as a divisor, so the zero from "-0" becomes 7.
            values.push_back(v == 0 ? Extended(7) : v);
        }
    }
    return NanosecondsPerCall(4 * (values.size() - 1), [] {
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            const Extended a = values[i];
            const Extended b = values[i + 1];
            // For 1E23 and 1e-310 this gives about 1e356, beyond double but within the extended
            // range.
            const Extended r = (a + b) * (a - b) / b;  // four rounded operations
            gSink = gSink + SignificandOf(r);
        }
    });
}

}  // namespace

std::vector<trov_bench::Timing> TimeNumberWork() {
    SetDecimalSeparator('.');
    // The braces evaluate left to right. ExtendedPathBench pairs the two programs' rows by
    // position and reads at most 127 bytes of a name.
    return {
        {"ReadOperand (typical texts)", TimeRead()},
        {"ReadOperand (rejected text)", TimeRejected()},
        {"FormatResult (typical doubles)", TimeFormat()},
        {"Calculate (typical pair)", TimeCalculate()},
        {"+ - * / (one operation)", TimeOperations()},
    };
}

}  // namespace trov
