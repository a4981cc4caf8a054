// The table-driven conversion to code page 1251 against the system's converter (glibc iconv):
// every character of the Basic Multilingual Plane and some beyond it, and random byte strings,
// well-formed or not, through the way the program converted before it had a table of its own.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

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

// The length of the ill-formed part to replace at the start of a text, by the rule of the
// conversion (the maximal part that could begin a well-formed character, at least one byte).
std::size_t ReplacedLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) {
            return i;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i == 1 ? byte < low || byte > high : byte < 0x80 || byte > 0xBF) {
            return i;
        }
    }
    return length;
}

// The conversion as glibc iconv does it, restarted after each failure with one "?".
class SystemConverter {
public:
    SystemConverter() : descriptor_(iconv_open("CP1251", "UTF-8")) {}
    ~SystemConverter() {
        if (Available()) {
            iconv_close(descriptor_);
        }
    }
    SystemConverter(const SystemConverter&) = delete;
    SystemConverter& operator=(const SystemConverter&) = delete;

    bool Available() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    std::string Convert(std::string_view utf8) {
        std::string result(utf8.size(), '\0');
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* out = result.data();
        std::size_t outLeft = result.size();
        while (iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) &&
               inLeft > 0) {
            const std::size_t skipped = ReplacedLength(std::string_view(in, inLeft));
            *out++ = '?';
            --outLeft;
            in += skipped;
            inLeft -= skipped;
        }
        result.resize(result.size() - outLeft);
        return result;
    }

private:
    iconv_t descriptor_;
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
