#include <trov/Cp1251.h>

#include <iconv.h>

#include <cstddef>

#include <trov/Errors.h>

namespace trov {
namespace {

constexpr char kReplacement = '?';

// Owns one conversion descriptor from UTF-8 to code page 1251.
class Utf8ToCp1251Converter {
public:
    Utf8ToCp1251Converter() : descriptor_(iconv_open("CP1251", "UTF-8")) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
            throw Exception("The system cannot convert text to code page 1251");
        }
    }
    ~Utf8ToCp1251Converter() { iconv_close(descriptor_); }
    Utf8ToCp1251Converter(const Utf8ToCp1251Converter&) = delete;
    Utf8ToCp1251Converter& operator=(const Utf8ToCp1251Converter&) = delete;

    // Converts as much of [in, in + inLeft) as it can into out; advances all four. Returns
    // false when it stopped before the end of the input, at a character it cannot convert.
    bool Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* input = const_cast<char*>(in);  // iconv's interface is not const-correct
        const std::size_t converted = iconv(descriptor_, &input, &inLeft, &out, &outLeft);
        in = input;
        return converted != static_cast<std::size_t>(-1);
    }

private:
    iconv_t descriptor_;
};

bool IsContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// How many bytes at the start of `text` (not empty) make up one character to be replaced: a
// whole well-formed UTF-8 character, or else the maximal part of an ill-formed sequence that
// could begin a well-formed one (at least one byte), as Unicode recommends for substitution.
std::size_t ReplacedLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        secondMax = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) {
            return i;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool fits = i == 1 ? byte >= secondMin && byte <= secondMax : IsContinuation(byte);
        if (!fits) {
            return i;
        }
    }
    return length;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    // Code page 1251 has one byte per character, and every UTF-8 character has at least one.
    std::string result(utf8.size(), '\0');
    if (utf8.empty()) {
        return result;
    }
    Utf8ToCp1251Converter converter;
    const char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    while (!converter.Convert(in, inLeft, out, outLeft)) {
        // Stopped at a character the code page lacks (EILSEQ), at an ill-formed sequence
        // (EILSEQ) or at one cut short by the end of the text (EINVAL): one "?" stands for it.
        if (inLeft == 0 || outLeft == 0) {
            break;  // not reached: the output has room for every character of the input
        }
        const std::size_t skipped = ReplacedLength(std::string_view(in, inLeft));
        *out++ = kReplacement;
        --outLeft;
        in += skipped;
        inLeft -= skipped;
    }
    result.resize(result.size() - outLeft);
    return result;
}

}  // namespace trov
