// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The table-driven conversion to code page 1251 against the system's converter (glibc iconv):
// every character of the Basic Multilingual Plane and some beyond it, and random byte strings,
// well-formed or not, through the way the program converted before it had a table of its own.
// Where iconv stops, the expectation takes from iconv alone how much of the input one "?" stands
// for, so that a fault in the table's rule for ill-formed input shows.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include <trov/Cp1251.h>

namespace trov {
namespace {

std::string Utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// An iconv conversion descriptor, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}
    ~Converter() {
        if (Available()) {
            iconv_close(descriptor_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Available() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Converts from the start of `in` into `out` as far as iconv goes, from its initial state.
    // Returns the bytes of `in` it used and its errno (0 when it converted all of `in`).
    std::pair<std::size_t, int> Step(std::string_view in, char*& out, std::size_t& outLeft) {
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        char* from = const_cast<char*>(in.data());
        std::size_t left = in.size();
        const bool all =
            iconv(descriptor_, &from, &left, &out, &outLeft) != static_cast<std::size_t>(-1);
        return {in.size() - left, all ? 0 : errno};
    }

private:
    iconv_t descriptor_;
};

// The conversion as glibc iconv does it, restarted after each failure with one "?". What one
// "?" stands for comes from iconv alone: a whole character where iconv reads one (one the code
// page lacks), else the longest start of the rest (at most three bytes) that iconv completes
// into a character with some further bytes, else one byte. (iconv's own word for a cut-short
// character, EINVAL, comes from the lead byte alone, and so cannot say it.)
class SystemConverter {
public:
    bool Available() const { return toCodePage_.Available() && toUtf32_.Available(); }

    std::string Convert(std::string_view utf8) {
        std::string result(utf8.size(), '\0');
        char* out = result.data();
        std::size_t outLeft = result.size();
        while (!utf8.empty()) {
            const auto [used, error] = toCodePage_.Step(utf8, out, outLeft);
            utf8.remove_prefix(used);
            if (error == 0) {
                break;
            }
            *out++ = '?';
            --outLeft;
            utf8.remove_prefix(ReplacedLength(utf8));
        }
        result.resize(result.size() - outLeft);
        return result;
    }

private:
    // Whether iconv reads `bytes` as exactly one character.
    bool OneCharacter(std::string_view bytes) {
        char character[8];
        char* out = character;
        std::size_t room = sizeof character;
        const auto [used, error] = toUtf32_.Step(bytes, out, room);
        return error == 0 && used == bytes.size() && room == sizeof character - 4;
    }

    // Whether some continuation bytes after `start` make one character that iconv reads. Past
    // the second byte any continuation byte does, so only the second one is varied.
    bool Completes(const std::string& start) {
        if (const auto known = completes_.find(start); known != completes_.end()) {
            return known->second;
        }
        bool completes = false;
        for (int second = 0x80; second <= 0xBF && !completes; ++second) {
            std::string bytes = start;
            if (bytes.size() == 1) {
                bytes += static_cast<char>(second);
            }
            for (; bytes.size() <= 4 && !completes; bytes += '\x80') {
                completes = OneCharacter(bytes);
            }
        }
        return completes_[start] = completes;
    }

    std::size_t ReplacedLength(std::string_view rest) {
        char character[4];
        char* out = character;
        std::size_t room = sizeof character;
        const std::size_t read = toUtf32_.Step(rest.substr(0, 4), out, room).first;
        if (room == 0) {
            return read;  // one well-formed character
        }
        for (std::size_t length = std::min<std::size_t>(3, rest.size()); length > 1; --length) {
            if (Completes(std::string(rest.substr(0, length)))) {
                return length;
            }
        }
        return 1;
    }

    Converter toCodePage_{"CP1251", "UTF-8"};
    Converter toUtf32_{"UTF-32LE", "UTF-8"};
    std::map<std::string, bool> completes_;
};

TEST(Utf8ToCp1251System, EveryCharacterAsTheSystemConvertsIt) {
    SystemConverter system;
    if (!system.Available()) {
        GTEST_SKIP() << "the system has no converter to code page 1251";
    }
    std::string all;
    int differences = 0;
    const auto check = [&](char32_t c) {
        const std::string utf8 = Utf8Of(c);
        all += utf8;
        if (Utf8ToCp1251(utf8) != system.Convert(utf8) && ++differences <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c);
        }
    };
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            check(c);
        }
    }
    for (char32_t c : {0x10000, 0x1F600, 0x20000, 0xDFFFF, 0xE0000, 0xE0041, 0xE007F, 0xE0080,
                       0xF0000, 0x10FFFF}) {
        check(c);
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(Utf8ToCp1251(all), system.Convert(all)) << "all characters in one text";
}

TEST(Utf8ToCp1251System, RandomBytesAsTheSystemConvertsThem) {
    SystemConverter system;
    if (!system.Available()) {
        GTEST_SKIP() << "the system has no converter to code page 1251";
    }
    // Bytes drawn mostly from those that build or break multi-byte characters.
    static constexpr unsigned char kBytes[] = {'a',  ' ',  '\r', '\n', 0x80, 0x8F, 0x90, 0x9F,
                                               0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xD0, 0xD1, 0xDF,
                                               0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5,
                                               0xFF, 0x84, 0x96, 0x98, 0xB8, 0xA0, 0x81, 0xE4};
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 12, '\0');
        for (char& c : text) {
            c = static_cast<char>(kBytes[random() % std::size(kBytes)]);
        }
        ASSERT_EQ(Utf8ToCp1251(text), system.Convert(text)) << "round " << round;
    }
}

// The conversion of a long text, in or out of the code page, is that of its pieces one after
// another: no state carries over, nothing is dropped or doubled at any length.
TEST(Utf8ToCp1251, LongTextConvertsAsItsPieces) {
    const std::string_view pieces[] = {"é", "😀", "中", "\xFF", "\xE4\xB8", "я", "a", "\u00A0"};
    for (const std::string_view piece : pieces) {
        std::string text;
        std::string expected;
        const std::string one = Utf8ToCp1251(piece);
        for (int i = 0; i < 200'000; ++i) {
            text += piece;
            expected += one;
        }
        EXPECT_EQ(Utf8ToCp1251(text), expected) << "piece of " << piece.size() << " bytes";
    }
}

}  // namespace
}  // namespace trov
