#pragma once

#include <string>
#include <string_view>

namespace trov {

// Converts UTF-8 text to Windows code page 1251. A character the code page lacks, and any
// byte sequence that is not valid UTF-8, becomes "?". CR and LF pass through unchanged.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace trov
