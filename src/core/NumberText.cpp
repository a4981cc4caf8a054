#include <trov/NumberText.h>
#include <trov/detail/DecimalForm.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <emmintrin.h>

#include <trov/Errors.h>
#include <trov/detail/ExactDecimal.h>
#include <trov/detail/FloatControl.h>

namespace trov {
namespace {

std::atomic<char> gDecimalSeparator{'.'};

// Scaling by 10^k with |k| at or beyond this gives infinity or zero outright.
constexpr int kScaleLimit = 5120;
// An exponent takes a further digit only while its value so far is below this.
constexpr int kExponentDigitLimit = 500;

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

// Makes sure `value` has been computed (and stored) before anything that follows, in
// particular before the enclosing scope puts back a caller's reduced precision.
inline void Settle(Extended& value) {
    asm volatile("" : "+m"(value));
}

// The scaling proper; the caller has established the extended-precision environment.
Extended Scale(Extended v, int k) {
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

[[noreturn]] void RejectOperand(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

bool IsDigit(char c) {
    return static_cast<unsigned char>(c) - static_cast<unsigned>('0') <= 9u;
}

// Runs of bytes are skipped 16 bytes at a time: megabyte texts of zeros, blanks or digits cost
// little more than reading them once. The short runs of ordinary operands stay on the inline
// byte-by-byte path.
constexpr std::size_t kChunk = 16;

[[gnu::noinline]] std::size_t SkipByteRun(const char* data, std::size_t size, std::size_t pos,
                                          char c) {
    const __m128i pattern = _mm_set1_epi8(c);
    while (size - pos >= kChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern)));
        if (same != 0xFFFFu) {
            return pos + static_cast<std::size_t>(std::countr_one(same));
        }
        pos += kChunk;
    }
    while (pos < size && data[pos] == c) {
        ++pos;
    }
    return pos;
}

[[gnu::noinline]] std::size_t SkipDigitRun(const char* data, std::size_t size, std::size_t pos) {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    while (size - pos >= kChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i offset = _mm_sub_epi8(chunk, zero);  // a digit gives 0..9 unsigned
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset);
        const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
        if (digits != 0xFFFFu) {
            return pos + static_cast<std::size_t>(std::countr_one(digits));
        }
        pos += kChunk;
    }
    while (pos < size && IsDigit(data[pos])) {
        ++pos;
    }
    return pos;
}

// The first position from pos on that does not hold c.
inline std::size_t SkipByte(std::string_view text, std::size_t pos, char c) {
    const std::size_t stop = std::min(text.size(), pos + kChunk);
    while (pos < stop && text[pos] == c) {
        ++pos;
    }
    return pos < stop ? pos : SkipByteRun(text.data(), text.size(), pos, c);
}

// The first position from pos on that does not hold a digit.
inline std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    const std::size_t stop = std::min(text.size(), pos + kChunk);
    while (pos < stop && IsDigit(text[pos])) {
        ++pos;
    }
    return pos < stop ? pos : SkipDigitRun(text.data(), text.size(), pos);
}

// The digits of the integer part followed by those of the fraction, the separator left out.
class MantissaDigits {
public:
    MantissaDigits(std::string_view integer, std::string_view fraction)
        : integer_(integer), fraction_(fraction) {}

    std::size_t Size() const { return integer_.size() + fraction_.size(); }

    int At(std::size_t i) const {
        const char c = i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
        return c - '0';
    }

    std::size_t FirstNonZero() const {
        const std::size_t inInteger = SkipByte(integer_, 0, '0');
        if (inInteger < integer_.size()) {
            return inInteger;
        }
        return integer_.size() + SkipByte(fraction_, 0, '0');
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// An N of more significant digits is at least 10^4933, beyond the extended range, however its
// steps rounded.
constexpr std::size_t kMaxSignificantDigits = 4933;
// Integers of up to 18 digits are exact in an int64 and in an extended value alike.
constexpr std::size_t kExactIntegerDigits = 18;
// From 2^68 on, n * 10 has a unit in the last place of at least 32, so adding a digit to it
// rounds back to n * 10: the digits no longer matter, only their count.
constexpr Extended kTwoTo68 = 0x1p68L;

// N of the reading rules: starting from zero, for each digit n := n * 10, then n := n + digit,
// each step rounded to 64 bits. Infinite when it leaves the extended range. The result is that
// of the plain digit loop, bit for bit; the loop is only spared the steps that cannot change
// anything: leading zeros, the exact first 18 digits, and the additions once they are lost in
// rounding.
Extended BuildN(const MantissaDigits& digits) {
    std::size_t i = digits.FirstNonZero();
    const std::size_t size = digits.Size();
    if (i == size) {
        return 0.0L;
    }
    if (size - i > kMaxSignificantDigits) {
        return std::numeric_limits<Extended>::infinity();
    }
    std::int64_t exact = 0;
    for (const std::size_t end = std::min(size, i + kExactIntegerDigits); i < end; ++i) {
        exact = exact * 10 + digits.At(i);
    }
    Extended n = static_cast<Extended>(exact);
    for (; i < size && n < kTwoTo68; ++i) {
        n = n * 10.0L;
        n = n + static_cast<Extended>(digits.At(i));
    }
    for (; i < size; ++i) {
        n = n * 10.0L;
    }
    return n;
}

// The digits of an exponent after its sign: x := 10 x + digit, stopping right after the digit
// that brings x to 500 or more. Leading zeros leave x at zero.
int TakeExponentDigits(std::string_view text, std::size_t& pos) {
    pos = SkipByte(text, pos, '0');
    int x = 0;
    while (x < kExponentDigitLimit && pos < text.size() && IsDigit(text[pos])) {
        x = 10 * x + (text[pos] - '0');
        ++pos;
    }
    return x;
}

// The parts of an accepted operand text.
struct OperandParts {
    bool negative = false;
    std::string_view integer;   // the integer digits
    std::string_view fraction;  // the digits after the separator
    int exponent = 0;           // X
};

// The exponent part from pos on, if there is one: the letter, a sign, the digits.
int TakeExponent(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || (text[pos] != 'E' && text[pos] != 'e')) {
        return 0;
    }
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const int x = TakeExponentDigits(text, pos);
    return negative ? -x : x;
}

// The parts of an operand text, or nothing when its form is rejected. No floating point.
std::optional<OperandParts> ParseOperand(std::string_view text, char separator) {
    const std::size_t size = text.size();
    OperandParts parts;
    std::size_t pos = SkipByte(text, 0, ' ');
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t integerStart = pos;
    pos = SkipDigits(text, pos);
    parts.integer = text.substr(integerStart, pos - integerStart);
    const bool hasSeparator = pos < size && text[pos] == separator;
    if (hasSeparator) {
        const std::size_t fractionStart = ++pos;
        pos = SkipDigits(text, pos);
        parts.fraction = text.substr(fractionStart, pos - fractionStart);
    }
    if (parts.integer.empty() && !hasSeparator) {
        return std::nullopt;
    }
    parts.exponent = TakeExponent(text, pos);
    if (SkipByte(text, pos, ' ') != size) {
        return std::nullopt;
    }
    return parts;
}

// k = X - F; a fraction of millions of digits makes F far larger than any int, and every k at
// or below -5120 scales to zero alike.
int ScaleOf(const OperandParts& parts) {
    const long long k =
        static_cast<long long>(parts.exponent) - static_cast<long long>(parts.fraction.size());
    return k <= -kScaleLimit ? -kScaleLimit : static_cast<int>(k);
}

// The value of accepted parts, or nothing when it leaves the extended range. Needs the
// extended-precision environment.
std::optional<Extended> ValueOf(const OperandParts& parts) {
    const Extended n = BuildN(MantissaDigits(parts.integer, parts.fraction));
    if (std::isinf(n)) {
        return std::nullopt;
    }
    Extended value = Scale(n, ScaleOf(parts));
    if (std::isinf(value)) {
        return std::nullopt;
    }
    if (parts.negative) {
        value = -value;
    }
    return value;
}

// The value of parts of at most 18 significant digits and a small scale, found without
// floating-point arithmetic; nothing for other parts.
std::optional<Extended> ExactValueOf(const OperandParts& parts) {
    const MantissaDigits digits(parts.integer, parts.fraction);
    const std::size_t size = digits.Size();
    std::size_t i = digits.FirstNonZero();
    if (size - i > kExactIntegerDigits) {
        return std::nullopt;
    }
    std::uint64_t n = 0;
    for (; i < size; ++i) {
        n = n * 10 + static_cast<std::uint64_t>(digits.At(i));
    }
    return ExactScaledDecimal(n, ScaleOf(parts), parts.negative);
}

constexpr Extended kTenTo17 = 1e17L;
constexpr Extended kTenTo18 = 1e18L;
constexpr int kFormDigits = 18;

// floor(a / b) for b > 0, also for negative a.
int FloorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The magnitude as an integer w of exactly 18 digits and the exponent E such that the
// magnitude is about 0.w * 10^E.
struct EighteenDigits {
    std::uint64_t w;
    int exponent;
};

EighteenDigits ToEighteenDigits(Extended magnitude) {
    // ilogbl gives the exponent of the leading bit, for denormal values too.
    const int e = std::ilogb(magnitude);
    int exponent = FloorDiv(e * 19728, 65536) + 1;
    Extended w;
    for (;;) {
        w = std::rint(Scale(magnitude, kFormDigits - exponent));
        if (w >= kTenTo18) {
            w = w / 10.0L;     // rounded to 64 bits
            w = std::rint(w);  // then to the nearest integer
            ++exponent;
            break;
        }
        if (w < kTenTo17) {
            --exponent;
            continue;
        }
        break;
    }
    return {static_cast<std::uint64_t>(w), exponent};
}

DecimalForm ToDecimalFormUnscoped(Extended value, int precision) {
    DecimalForm form;
    if (value == 0.0L) {
        return form;
    }
    const EighteenDigits scaled = ToEighteenDigits(std::fabs(value));
    int exponent = scaled.exponent;

    char digits[kFormDigits];
    std::uint64_t w = scaled.w;
    for (int i = kFormDigits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + w % 10);
        w /= 10;
    }

    int length = precision;
    if (precision < kFormDigits && digits[precision] >= '5') {
        // Half up: the carry runs leftwards over nines, which are dropped with all behind them.
        int i = precision - 1;
        while (i >= 0 && digits[i] == '9') {
            --i;
        }
        if (i < 0) {
            digits[0] = '1';
            length = 1;
            ++exponent;
        } else {
            ++digits[i];
            length = i + 1;
        }
    } else {
        while (length > 0 && digits[length - 1] == '0') {
            --length;
        }
    }
    form.digits.assign(digits, static_cast<std::size_t>(length));
    form.exponent = static_cast<std::int16_t>(exponent);
    form.negative = std::signbit(value);
    return form;
}

std::string TextOfForm(const DecimalForm& form, char separator) {
    if (form.digits.empty()) {
        return "0";
    }
    const std::string_view digits = form.digits;
    const int n = static_cast<int>(digits.size());
    const int exponent = form.exponent;
    std::string text;
    text.reserve(24);
    if (form.negative) {
        text += '-';
    }
    if (exponent >= -3 && exponent <= 0) {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-exponent), '0');
        text += digits;
    } else if (exponent >= 1 && exponent <= 15) {
        if (n <= exponent) {
            text += digits;
            text.append(static_cast<std::size_t>(exponent - n), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(exponent));
            text += separator;
            text += digits.substr(static_cast<std::size_t>(exponent));
        }
    } else {
        text += digits[0];
        if (n > 1) {
            text += separator;
            text += digits.substr(1);
        }
        text += 'E';
        const int power = exponent - 1;
        if (power < 0) {
            text += '-';
        }
        text += std::to_string(power < 0 ? -power : power);
    }
    return text;
}

}  // namespace

void SetDecimalSeparator(char separator) {
    gDecimalSeparator.store(separator, std::memory_order_relaxed);
}

char DecimalSeparator() {
    return gDecimalSeparator.load(std::memory_order_relaxed);
}

// Ordinary operands (a few significant digits, a small scale) are read with integer arithmetic
// alone; where the caller's floating-point state is clean they then need no environment of
// their own, which costs more than the reading. Everything else is read in the
// extended-precision environment. Either way the value is the same, bit for bit, and the
// caller's state is as the interface promises: its control words, and no flag pending.
Extended ReadOperand(std::string_view text) {
    const std::optional<OperandParts> parts = ParseOperand(text, DecimalSeparator());
    const bool clean = FloatStateIsClean();
    if (!parts) {
        if (!clean) {
            const ExtendedPrecisionScope clearFlags;
        }
        RejectOperand(text);
    }
    if (clean) {
        if (const std::optional<Extended> exact = ExactValueOf(*parts)) {
            return *exact;
        }
    }
    std::optional<Extended> value;
    {
        ExtendedPrecisionScope scope;
        value = ValueOf(*parts);
        if (value) {
            Settle(*value);
        }
    }
    // Thrown outside the scope, which has already put the caller's settings back: with no
    // cleanup on the way the exception unwinds in one pass, about a third cheaper.
    if (!value) {
        RejectOperand(text);
    }
    return *value;
}

Extended ScaleByPowerOfTen(Extended v, int k) {
    ExtendedPrecisionScope scope;
    Extended value = Scale(v, k);
    Settle(value);
    return value;
}

DecimalForm ToDecimalForm(Extended value, int precision) {
    if (precision < 1 || precision > kFormDigits) {
        throw std::invalid_argument("ToDecimalForm: precision must be 1 to 18");
    }
    if (!std::isfinite(value)) {
        throw std::domain_error("ToDecimalForm: the value is not finite");
    }
    ExtendedPrecisionScope scope;
    return ToDecimalFormUnscoped(value, precision);
}

std::string FormatResult(Extended value) {
    // Not produced by the calculation, but a defined text is better than garbage digits.
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    ExtendedPrecisionScope scope;
    return TextOfForm(ToDecimalFormUnscoped(value, 15), DecimalSeparator());
}

}  // namespace trov
