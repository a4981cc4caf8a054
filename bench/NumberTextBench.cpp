// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// ReadOperand against glibc's strtold and FormatResult against snprintf("%.15Lg"), on the same
// inputs. The separator is "." throughout so that both sides read the very same texts.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <trov/Errors.h>
#include <trov/NumberText.h>
#include <trov/detail/FloatControl.h>

namespace {

using trov::Extended;

const std::vector<std::string>& TypicalTexts() {
    static const std::vector<std::string> texts = {
        "2",       "3",          "1.5",
        " -2.5 ",  "123456.789", "0.1",
        "1E23",    "1e-310",     "3.14159265358979",
        "1.063",   "2.525",      "-0",
        "+7",      "1E308",      "99999999999999.99",
        "0.00012", "45",         "158",
        "1E126",   "37E46",
    };
    return texts;
}

std::string RandomDigits(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string digits(count, '0');
    for (char& c : digits) {
        c = static_cast<char>('0' + random() % 10);
    }
    if (count > 0 && digits[0] == '0') {
        digits[0] = '7';
    }
    return digits;
}

// A text of exactly `length` bytes in one of the shapes whose cost the benchmarks follow.
enum class Shape {
    ZeroFraction,       // "0.000...001": value 0 or tiny, every byte scanned
    LeadingZeros,       // "000...0042.5"
    Blanks,             // "   ...   1.5   ...   "
    SignificantDigits,  // "0." and random digits: each goes into N, up to 4933 of them
};

std::string TextOfShape(Shape shape, std::size_t length) {
    switch (shape) {
        case Shape::ZeroFraction:
            return "0." + std::string(length - 3, '0') + "1";
        case Shape::LeadingZeros:
            return std::string(length - 4, '0') + "42.5";
        case Shape::Blanks: {
            const std::size_t before = (length - 3) / 2;
            return std::string(before, ' ') + "1.5" + std::string(length - 3 - before, ' ');
        }
        case Shape::SignificantDigits:
            return "0." + RandomDigits(length - 2, length);
    }
    return {};
}

// Ours: the value, or a NaN for a rejected text (the rejection cost is part of the work).
Extended OursRead(const std::string& text) {
    try {
        return trov::ReadOperand(text);
    } catch (const trov::EConvertError&) {
        return std::numeric_limits<Extended>::quiet_NaN();
    }
}

Extended GlibcRead(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

template <Extended (*Read)(const std::string&)>
void ReadTexts(benchmark::State& state, const std::vector<std::string>& texts) {
    trov::SetDecimalSeparator('.');
    std::size_t i = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string& text = texts[i];
        benchmark::DoNotOptimize(Read(text));
        bytes += text.size();
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

template <Extended (*Read)(const std::string&)>
void BM_ReadTypical(benchmark::State& state) {
    ReadTexts<Read>(state, TypicalTexts());
}

struct LabeledText {
    const char* label;
    std::string text;
};

// 5,000-byte texts. Only the first two are in the extended range: every one of their 4,899
// significant digits costs ours one rounded multiplication, in sequence. The last two have
// more significant digits than any value in range: ours rejects them (with an exception),
// strtold gives infinity.
const std::vector<LabeledText>& FiveThousandDigitTexts() {
    static const std::vector<LabeledText> texts = {
        {"4899 significant fraction digits", "0." + std::string(99, '0') + RandomDigits(4898, 1)},
        {"same, negative", "-0." + std::string(99, '0') + RandomDigits(4897, 2)},
        {"5000-digit integer, out of range", RandomDigits(5000, 3)},
        {"2500.2499 digits, out of range", RandomDigits(2500, 4) + "." + RandomDigits(2499, 5)},
    };
    return texts;
}

template <Extended (*Read)(const std::string&)>
void BM_Read5000Digits(benchmark::State& state) {
    const LabeledText& row = FiveThousandDigitTexts()[static_cast<std::size_t>(state.range(0))];
    ReadTexts<Read>(state, {row.text});
    state.SetLabel(row.label);
}

// Megabyte texts, one of each shape.
template <Extended (*Read)(const std::string&)>
void BM_ReadMegabyte(benchmark::State& state) {
    constexpr std::size_t kMegabyte = 1 << 20;
    static const char* const kLabels[] = {"0.000...01", "000...042.5", "blanks around 1.5",
                                          "0. and random digits, out of range"};
    static std::vector<std::string> texts(std::size(kLabels));
    const auto shape = static_cast<std::size_t>(state.range(0));
    if (texts[shape].empty()) {
        texts[shape] = TextOfShape(static_cast<Shape>(shape), kMegabyte);
    }
    ReadTexts<Read>(state, {texts[shape]});
    state.SetLabel(kLabels[shape]);
}

// The cost against the length of the text, one shape at a time.
template <Extended (*Read)(const std::string&)>
void BM_ReadLength(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const std::string text = TextOfShape(shape, static_cast<std::size_t>(state.range(1)));
    ReadTexts<Read>(state, {text});
    state.SetComplexityN(state.range(1));
}

void LengthArguments(benchmark::internal::Benchmark* b, int shape, std::int64_t longest) {
    for (std::int64_t length = 64; length <= longest; length *= 4) {
        b->Args({shape, length});
    }
}
void ZeroFractionLengths(benchmark::internal::Benchmark* b) {
    LengthArguments(b, static_cast<int>(Shape::ZeroFraction), 1 << 20);
}
void LeadingZerosLengths(benchmark::internal::Benchmark* b) {
    LengthArguments(b, static_cast<int>(Shape::LeadingZeros), 1 << 20);
}
void BlanksLengths(benchmark::internal::Benchmark* b) {
    LengthArguments(b, static_cast<int>(Shape::Blanks), 1 << 20);
}
// Up to 4096 digits, each one a rounded step of N (beyond 4933 the text is out of range).
void SignificantDigitsLengths(benchmark::internal::Benchmark* b) {
    LengthArguments(b, static_cast<int>(Shape::SignificantDigits), 4096);
}

// Doubles: typical results, random bit patterns over the whole range, and denormals.
std::vector<double> Doubles(int kind) {
    std::mt19937_64 random(static_cast<std::uint64_t>(kind) + 17);
    std::vector<double> values;
    if (kind == 0) {
        values = {5.0,
                  -1.0,
                  6.0,
                  0.6666666666666666,
                  1.0 / 3.0,
                  2.684075,
                  1.5e20,
                  0.0001,
                  123456.789,
                  1e-5,
                  45.0 / 158,
                  -2.5,
                  0.0,
                  1e15,
                  999999999999999.9,
                  0.30000000000000004};
        return values;
    }
    while (values.size() < 4096) {
        std::uint64_t bits = random();
        if (kind == 2) {
            bits &= 0x800FFFFFFFFFFFFFull;  // exponent field zero: denormal (or zero)
        }
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

std::string OursFormat(double value) {
    return trov::FormatResult(value);
}

std::string GlibcFormat(double value) {
    char buffer[64];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%.15Lg", static_cast<long double>(value));
    return std::string(buffer, static_cast<std::size_t>(length));
}

template <std::string (*Format)(double)>
void BM_Format(benchmark::State& state) {
    trov::SetDecimalSeparator('.');
    static const char* const kLabels[] = {"typical results", "random doubles", "denormals"};
    const std::vector<double> values = Doubles(static_cast<int>(state.range(0)));
    state.SetLabel(kLabels[state.range(0)]);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format(values[i]));
        i = i + 1 == values.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReadTypical<OursRead>)->Name("Read/typical/ours");
BENCHMARK(BM_ReadTypical<GlibcRead>)->Name("Read/typical/strtold");
BENCHMARK(BM_Read5000Digits<OursRead>)->Name("Read/5000digits/ours")->DenseRange(0, 3);
BENCHMARK(BM_Read5000Digits<GlibcRead>)->Name("Read/5000digits/strtold")->DenseRange(0, 3);
BENCHMARK(BM_ReadMegabyte<OursRead>)->Name("Read/megabyte/ours")->DenseRange(0, 3);
BENCHMARK(BM_ReadMegabyte<GlibcRead>)->Name("Read/megabyte/strtold")->DenseRange(0, 3);

BENCHMARK(BM_ReadLength<OursRead>)
    ->Name("ReadLength/zero-fraction/ours")
    ->Apply(ZeroFractionLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<GlibcRead>)
    ->Name("ReadLength/zero-fraction/strtold")
    ->Apply(ZeroFractionLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<OursRead>)
    ->Name("ReadLength/leading-zeros/ours")
    ->Apply(LeadingZerosLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<GlibcRead>)
    ->Name("ReadLength/leading-zeros/strtold")
    ->Apply(LeadingZerosLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<OursRead>)
    ->Name("ReadLength/blanks/ours")
    ->Apply(BlanksLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<GlibcRead>)
    ->Name("ReadLength/blanks/strtold")
    ->Apply(BlanksLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<OursRead>)
    ->Name("ReadLength/significant-digits/ours")
    ->Apply(SignificantDigitsLengths)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadLength<GlibcRead>)
    ->Name("ReadLength/significant-digits/strtold")
    ->Apply(SignificantDigitsLengths)
    ->Complexity(benchmark::oN);

// The fixed cost every entry point pays for its floating-point environment.
void BM_ExtendedPrecisionScope(benchmark::State& state) {
    for (auto _ : state) {
        trov::ExtendedPrecisionScope scope;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExtendedPrecisionScope)->Name("ExtendedPrecisionScope");

// Rejected short texts: ours throws EConvertError, strtold reports how far it got.
template <Extended (*Read)(const std::string&)>
void BM_ReadRejected(benchmark::State& state) {
    static const std::vector<std::string> texts = {"abc", "1,2,3", "1E5000", " ", "12a"};
    ReadTexts<Read>(state, texts);
}
BENCHMARK(BM_ReadRejected<OursRead>)->Name("Read/rejected/ours");
BENCHMARK(BM_ReadRejected<GlibcRead>)->Name("Read/rejected/strtold");

BENCHMARK(BM_Format<OursFormat>)->Name("Format/ours")->DenseRange(0, 2);
BENCHMARK(BM_Format<GlibcFormat>)->Name("Format/snprintf")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
