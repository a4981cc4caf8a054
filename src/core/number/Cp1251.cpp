// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/Cp1251.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trov {
namespace {

constexpr char kReplacement = '?';

// The characters of bytes 0x80 to 0xFF; 0 where the code page has none (byte 0x98). Bytes below
// 0x80 are ASCII.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// No character of the code page lies at or above this code point.
constexpr char32_t kTableEnd = 0x2123;

// The byte of each code point below kTableEnd, 0 where the code page lacks it (code point 0
// itself is ASCII and never looked up here).
constexpr std::array<unsigned char, kTableEnd> MakeByteTable() {
    std::array<unsigned char, kTableEnd> table{};
    for (int i = 0; i < 128; ++i) {
        if (kUpperHalf[i] != 0) {
            table[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
        }
    }
    return table;
}
constexpr std::array<unsigned char, kTableEnd> kByteOf = MakeByteTable();

// The Unicode tag characters. The system converter takes them as markup without a character of
// their own and writes nothing for them, and so does this one.
constexpr bool IsTag(char32_t codePoint) {
    return codePoint >= 0xE0000 && codePoint <= 0xE007F;
}

bool IsContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// One character at the start of a text: its length in bytes, and its code point when it is
// well-formed UTF-8. An ill-formed part (a byte that cannot start a character, or the longest
// start of a character that is cut short or goes wrong) has no code point; it is at least one
// byte, the maximal part that could begin a well-formed character, as Unicode recommends for
// substitution.
struct Character {
    std::size_t length;
    bool wellFormed;
    char32_t codePoint;
};

Character NextCharacter(const unsigned char* text, std::size_t size) {
    const unsigned char lead = text[0];
    std::size_t length = 1;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        secondMax = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
        return {1, false, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= size) {
            return {i, false, 0};
        }
        const unsigned char byte = text[i];
        const bool fits = i == 1 ? byte >= secondMin && byte <= secondMax : IsContinuation(byte);
        if (!fits) {
            return {i, false, 0};
        }
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    return {length, true, codePoint};
}

// Copies the ASCII bytes from in on, eight at a time while it can; returns how many it copied.
std::size_t CopyAscii(const unsigned char* in, std::size_t size, char* out) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (std::uint64_t word; size - i >= sizeof word; i += sizeof word) {
        std::memcpy(&word, in + i, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        std::memcpy(out + i, &word, sizeof word);
    }
    while (i < size && in[i] < 0x80) {
        out[i] = static_cast<char>(in[i]);
        ++i;
    }
    return i;
}

}  // namespace

// Every step costs the same whatever the character: a table look-up for a well-formed one, a
// "?" for an ill-formed part, nothing for a tag character.
std::string Utf8ToCp1251(std::string_view utf8) {
    // Code page 1251 has one byte per character, and every UTF-8 character has at least one.
    std::string result(utf8.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    char* out = result.data();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t ascii = CopyAscii(in + pos, size - pos, out);
        pos += ascii;
        out += ascii;
        if (pos == size) {
            break;
        }
        const Character character = NextCharacter(in + pos, size - pos);
        pos += character.length;
        if (!character.wellFormed) {
            *out++ = kReplacement;
        } else if (character.codePoint < kTableEnd && kByteOf[character.codePoint] != 0) {
            *out++ = static_cast<char>(kByteOf[character.codePoint]);
        } else if (!IsTag(character.codePoint)) {
            *out++ = kReplacement;
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

}  // namespace trov
