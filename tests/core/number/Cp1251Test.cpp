// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include <trov/Cp1251.h>

namespace trov {
namespace {

// Checks Utf8ToCp1251 against fixed expected bytes: letters, punctuation, characters the code page
// lacks, ill-formed input and a long mixed text. Most tests pass a table or a built string through
// ExpectConversion, which turns both the actual and the expected bytes into hex text before
// comparing them. The long-text test compares the raw strings directly. The tests share no state,
// so they can run in any order.
std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE0 is negative, and shifting it would give a
        // negative index into kDigits. As unsigned it gives 14 and 0, so "E0".
        const auto byte = static_cast<unsigned char>(c);
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

struct ConversionCase {
    const char* name;
    // Views carry their length, so a case can hold a zero byte; a plain literal would end at the
    // first one. They own nothing, so the bytes must outlive the case.
    std::string_view utf8;
    std::string_view cp1251;
};

// Compares byte by byte, in hex, so that a failure shows which byte differs.
void ExpectConversion(std::string_view name, std::string_view utf8, std::string_view cp1251) {
    EXPECT_EQ(HexBytes(Utf8ToCp1251(utf8)), HexBytes(cp1251)) << name;
}

void ExpectConversions(std::span<const ConversionCase> cases) {
    for (const ConversionCase& c : cases) {
        ExpectConversion(c.name, c.utf8, c.cp1251);
    }
}

// The two UTF-8 bytes of a character from U+0080 to U+07FF.
std::string TwoByteUtf8(int code) {
    // For U+0410, 0x410 >> 6 is 0x10 and the low six bits are 0x10, giving D0 90. From U+0440 on,
    // the lead byte becomes D1.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

TEST(Utf8ToCp1251, CyrillicAlphabetFillsTheUpperHalf) {
    struct Case {
        const char* name;
        int firstCode;
        int firstByte;
        const char* firstLetter;
        const char* lastLetter;
    };
    // А..Я are U+0410..U+042F, а..я are U+0430..U+044F: two UTF-8 bytes each.
    const Case cases[] = {
        {"capital letters", 0x410, 0xC0, "А", "Я"},
        {"small letters", 0x430, 0xE0, "а", "я"},
    };
    for (const Case& c : cases) {
        std::string utf8;
        std::string expected;
        for (int i = 0; i < 32; ++i) {
            utf8 += TwoByteUtf8(c.firstCode + i);
            expected += static_cast<char>(c.firstByte + i);
        }
        // Ties the computed input to letters written in the source, so a wrong firstCode stops the
        // test here. 32 letters of two bytes make 64 bytes, and the last letter starts at 62.
        ASSERT_EQ(utf8.substr(0, 2), c.firstLetter) << c.name;
        ASSERT_EQ(utf8.substr(62, 2), c.lastLetter) << c.name;
        ExpectConversion(c.name, utf8, expected);
    }
}

// Ё shows why one offset can't serve all Cyrillic: А..я lie 0x350 above their bytes, but U+0401
// goes to A8, not B1.
TEST(Utf8ToCp1251, ConvertsTheProgramsTextsAndOtherCharactersOfTheCodePage) {
    const ConversionCase cases[] = {
        {"Ё and ё", "Ёё", "\xA8\xB8"},
        {"first log line", "число A=2\r\n", "\xF7\xE8\xF1\xEB\xEE\x20\x41\x3D\x32\x0D\x0A"},
        {"result suffixes", " - сумма - разность",
         " - \xF1\xF3\xEC\xEC\xE0 - \xF0\xE0\xE7\xED\xEE\xF1\xF2\xFC"},
        {"euro sign", "€", "\x88"},
        {"numero sign", "№", "\xB9"},
        {"guillemets", "«»", "\xAB\xBB"},
        {"no-break space", "\u00A0", "\xA0"},
        {"em dash", "—", "\x97"},
        {"Ukrainian and Belarusian letters", "ЇїІіЎў", "\xAF\xBF\xB2\xB3\xA1\xA2"},
        {"empty", "", ""},
    };
    ExpectConversions(cases);
}

TEST(Utf8ToCp1251, AsciiPassesUnchanged) {
    std::string ascii;
    for (int c = 0; c < 128; ++c) {
        ascii += static_cast<char>(c);
    }
    ExpectConversion("ASCII", ascii, ascii);
}

// The count of "?" follows characters, not bytes: two, three or four bytes give one each. A
// leading byte order mark is replaced too, not dropped.
TEST(Utf8ToCp1251, CharacterOutsideTheCodePageBecomesOneQuestionMark) {
    const ConversionCase cases[] = {
        {"Latin letter with accent", "é", "?"},
        {"CJK ideograph between Cyrillic", "я中я", "\xFF?\xFF"},
        {"emoji, four bytes", "a😀b", "a?b"},
        {"several in a row", "中文€", "??\x88"},
        {"byte order mark", "\uFEFF1", "?1"},
        {"replacement character", "\uFFFD", "?"},
    };
    ExpectConversions(cases);
}

// A cut-short start that could still have become a character gives one "?" for all its bytes, and
// the byte that broke it is read afresh: E4 B8 x gives "?x". Bytes that can't begin any character
// together give one "?" each, as in ED A0 80.
TEST(Utf8ToCp1251, IllFormedUtf8BecomesQuestionMarks) {
    const ConversionCase cases[] = {
        {"byte that never occurs", "a\xFFz", "a?z"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"overlong form of /", "\xC0\xAF", "??"},
        {"overlong three-byte form", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"start cut short by ASCII", "\xD0Z", "?Z"},
        {"three-byte start cut short by ASCII", "\xE4\xB8x", "?x"},
        {"start cut short by the end", "\xD1", "?"},
        {"three-byte start cut short by the end", "1\xE4\xB8", "1?"},
        {"start cut short by another start", "\xD1\xD1\x8F", "?\xFF"},
        {"embedded zero byte", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
    };
    ExpectConversions(cases);
}

TEST(Utf8ToCp1251, LongMixedTextKeepsEveryCharacter) {
    std::string input;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        // Each round adds 12 bytes and expects 7, the stray FF and 中 giving one "?" each.
        input += "я中\xFF€z\r\n";
        expected += "\xFF??\x88z\r\n";
    }
    EXPECT_EQ(Utf8ToCp1251(input), expected);
}

}  // namespace
}  // namespace trov
