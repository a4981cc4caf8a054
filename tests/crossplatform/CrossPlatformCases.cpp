// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Prints the outcome of reading, formatting, scaling and calculating for a fixed set of cases:
// the edge cases of the number rules and many generated ones (std::mt19937_64, a fixed seed,
// its raw output only, one draw per statement so that no compiler's order of evaluating
// arguments matters), one line each. Two builds agree when their outputs are the same bytes.
//
//   trov_crossplatform            writes to standard output
//   trov_crossplatform FILE       writes to FILE (binary: no line-end translation anywhere)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <trov/Calculation.h>
#include <trov/Errors.h>
#include <trov/NumberText.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using trov::Extended;

// Keeps each case on one line of printable ASCII. The backslash is escaped too, so a real one
// cannot be mistaken for the start of a code. Only the first 120 bytes are shown; a 400-byte text
// ends in "...(400)".
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 120)) {
        // Without the cast a byte such as 0xD0 could be negative where char is signed, and would
        // print differently from one platform to another.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    if (text.size() > 120) {
        out += "...(" + std::to_string(text.size()) + ")";
    }
    return out;
}

// Hexadecimal bits show a difference in the last place that a rounded decimal could hide.
std::string BitsOf(Extended value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", trov::SignExponentOf(value),
                  static_cast<unsigned long long>(trov::SignificandOf(value)));
    return text;
}

// 1.0, for example, gives 3FF0000000000000.
std::string BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
    return text;
}

// The texts of the number rules' edge cases, written with ',' (swapped for '.' below).
const char* const kTableTexts[] = {
    "1,5",
    "  -2,5 ",
    "+7",
    "1e3",
    "1E+3",
    ",5",
    "5,",
    ",",
    "+,",
    "-0",
    "-,",
    "-,5",
    "1,E3",
    "1E",
    "1E+",
    "1E-",
    ",E3",
    "0001",
    "1E0000000005",
    "1E0500",
    "1E999",
    "1E-4999",
    "1E4932",
    "1E-4932",
    "1E-4950",
    "1E-4951",
    "1E126",
    "37E46",
    "0,1",
    "0,2",
    "1E23",
    "1E-310",
    "9,95E-265",
    "9,97E-206",
    "187876131233047068208",
    "1,063",
    "2,525",
    "1E308",
    "-1E308",
    "1E200",
    "1E300",
    "1E-10",
    "1E400",
    "1E-400",
    "1E-200",
    "",
    "   ",
    "+",
    "-",
    "E5",
    "1.5",
    "1,2,3",
    "5\t",
    "1 000",
    "--5",
    "+ 5",
    "1E3,5",
    "1E5000",
    "1E-5000",
    "1E4999",
    "2E4932",
    "INF",
    "abc",
    "1EE3",
    "\xD0\x95",
    "1,7976931348623157E308",
    "1,7976931348623158E308",
    "4,9406564584124654E-324",
    "2,4703282292062328E-324",
    "2,2250738585072014E-308",
};

// Each method writes the input before the outcome, so a differing line names its own case. The
// stream is held by reference and must outlive this object.
class Cases {
public:
    explicit Cases(std::ostream& out) : out_(out) {}

    void Read(const std::string& text) {
        out_ << "read '" << Escaped(text) << "' ";
        try {
            const Extended value = trov::ReadOperand(text);
            // The narrowing to double is printed as well, so its rounding is compared along with
            // the reading.
            out_ << BitsOf(value) << " double " << BitsOf(static_cast<double>(value));
        } catch (const trov::Exception& error) {
            out_ << "error " << Escaped(error.Message());
        }
        out_ << '\n';
    }

    void Format(Extended value) {
        out_ << "format " << BitsOf(value) << " '" << trov::FormatResult(value) << "'\n";
    }

    void Scale(Extended value, int k) {
        out_ << "scale " << BitsOf(value) << " " << k << " "
             << BitsOf(trov::ScaleByPowerOfTen(value, k)) << '\n';
    }

    void Calculate(const std::string& a, const std::string& b) {
        out_ << "calculate '" << Escaped(a) << "' '" << Escaped(b) << "'";
        try {
            const std::vector<std::string> lines =
                trov::Calculate(a, b, [](trov::ResultKind, const std::string&) {});
            // Starts at the third line, so the first two returned lines do not appear in the
            // output. With two lines or fewer nothing is added.
            for (std::size_t i = 2; i < lines.size(); ++i) {
                out_ << " | " << lines[i];
            }
        } catch (const trov::Exception& error) {
            out_ << " error " << Escaped(error.Message());
        }
        out_ << '\n';
    }

private:
    std::ostream& out_;
};

// All draws come from one engine, so adding, removing or reordering a draw changes every generated
// case after it.
class Generator {
public:
    std::uint64_t Bits() { return random_(); }
    // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) {
            digits += static_cast<char>('0' + Below(10));
        }
        return digits;
    }

    // An operand text: mostly valid ones of every shape, some with a fault.
    std::string OperandText(char separator) {
        std::string text(static_cast<std::size_t>(Below(8) == 0 ? Below(3) : 0), ' ');
        const int sign = Below(4);
        text += sign == 0 ? "-" : sign == 1 ? "+" : "";
        // Nine times in ten 1 to 22 digits, otherwise 20 to 419.
        const int size = Below(10) == 0 ? 20 + Below(400) : 1 + Below(22);
        std::string digits = Digits(size);
        // The split may fall at either end: "123" can become ",123" with split 0 or "123," with
        // split 3. When no separator is drawn, the two parts simply join again.
        const int split = Below(size + 1);
        text += digits.substr(0, static_cast<std::size_t>(split));
        if (Below(3) != 0) {
            text += separator;
        }
        text += digits.substr(static_cast<std::size_t>(split));
        if (Below(2) == 0) {
            text += Below(2) == 0 ? "E" : "e";
            const int exponentSign = Below(3);
            text += exponentSign == 0 ? "-" : exponentSign == 1 ? "+" : "";
            // A quarter of the exponents reach up to 5099, beyond the range of an 80-bit value;
            // the others stay below 400.
            text += std::to_string(Below(4) == 0 ? Below(5100) : Below(400));
        }
        if (Below(30) == 0) {
            // The added 1 lets the stray character land after the last one too. The text may still
            // be valid afterwards.
            const auto at = static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1));
            text.insert(at, 1, "x.,E -\t"[Below(7)]);
        }
        return text;
    }

    double AnyDouble() {
        for (;;) {
            const std::uint64_t bits = Bits();
            // An exponent field of all ones means infinity or NaN, so those are drawn again; zeros
            // and subnormals stay in.
            if (((bits >> 52) & 0x7FF) != 0x7FF) {
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
        }
    }

    Extended AnyExtended() {
        // One value in six has exponent field 0, which gives subnormals or zero. The others have 1
        // to 0x7FFE, leaving out 0x7FFF, the field of infinities and NaNs.
        const int biased = Below(6) == 0 ? 0 : 1 + Below(0x7FFE);
        // The random shift spreads subnormals over many magnitudes. Normal values need the top bit
        // set, as this format stores the leading 1 explicitly. Since C++17 the left operand of >>
        // is evaluated first, so the two draws keep their order.
        const std::uint64_t m = biased == 0 ? Bits() >> Below(64) : Bits() | (1ull << 63);
        return trov::ExtendedFromBits(
            static_cast<std::uint16_t>(biased | (Below(2) != 0 ? 0x8000 : 0)), m);
    }

private:
    std::mt19937_64 random_{20261215};
};

// Exchanges the two characters when the separator is '.', so "1,5" becomes "1.5" and "1.5" becomes
// "1,5". A case with the wrong separator thus stays wrong under both settings.
std::string WithSeparator(const char* text, char separator) {
    std::string swapped = text;
    for (char& c : swapped) {
        if (c == ',' || c == '.') {
            c = c == ',' ? separator : (separator == ',' ? '.' : ',');
        }
    }
    return swapped;
}

void RunAll(std::ostream& out) {
    Cases cases(out);
    // Created outside the loop, so the second separator gets fresh cases, not a repeat of the
    // first ones.
    Generator generate;
    for (const char separator : {',', '.'}) {
        // Must come before the cases below, which are written for this separator.
        trov::SetDecimalSeparator(separator);
        out << "separator " << separator << '\n';
        for (const char* text : kTableTexts) {
            cases.Read(WithSeparator(text, separator));
        }
        // Puts each table text in both operand places, with a plain number as the other.
        for (const char* a : kTableTexts) {
            cases.Calculate(WithSeparator(a, separator), WithSeparator("3", separator));
            cases.Calculate(WithSeparator("2,5", separator), WithSeparator(a, separator));
        }
        for (int i = 0; i < 20000; ++i) {
            cases.Read(generate.OperandText(separator));
        }
        for (int i = 0; i < 5000; ++i) {
            // The first operand is drawn in its own statement; two draws inside one call could
            // happen in either order.
            const std::string a = generate.OperandText(separator);
            cases.Calculate(a, generate.OperandText(separator));
        }
        for (int i = 0; i < 10000; ++i) {
            cases.Format(generate.AnyDouble());
        }
        for (int i = 0; i < 3000; ++i) {
            cases.Format(generate.AnyExtended());
        }
    }
    for (int i = 0; i < 5000; ++i) {
        const Extended value = generate.AnyExtended();
        // The power runs from -5250 to 5249, far enough to overflow and underflow.
        cases.Scale(value, generate.Below(10500) - 5250);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ostringstream out;
    RunAll(out);
    if (argc > 1) {
        std::ofstream file(argv[1], std::ios::binary);
        file << out.str();
        return file.good() ? 0 : 1;
    }
#if defined(_WIN32)
    // In text mode Windows would turn each LF into CR LF, and the bytes would no longer match
    // other systems.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::cout << out.str();
    return std::cout.good() ? 0 : 1;
}
