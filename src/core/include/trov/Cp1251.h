#pragma once

#include <string>
#include <string_view>

namespace trov {

// Converts UTF-8 text to Windows code page 1251. A character the code page lacks becomes one
// "?", and so does each ill-formed part of the input (a byte that cannot start a character, or
// the longest start of a character that is cut short). CR, LF and all ASCII pass unchanged.
// Throws nothing for any input; throws Exception only if the system has no converter for the
// code page at all.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace trov
