// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace trov {

// Converts UTF-8 text to Windows code page 1251, one byte per character. A character the code
// page lacks becomes one "?", and so does each ill-formed part of the input (a byte that cannot
// start a character, or the longest start of a character that is cut short). CR, LF and all
// ASCII pass unchanged, a zero byte included.
//
//   "число A=2\r\n"   F7 E8 F1 EB EE 20 41 3D 32 0D 0A
//   "Ёё€№"            A8 B8 88 B9
//   "я中я"            FF 3F FF        (no 中 in the code page: "?")
//   "a😀b"            61 3F 62        (four UTF-8 bytes, one "?")
//   "\xE0\x80\xAF"    3F 3F 3F        (an overlong form: three ill-formed bytes)
//   "1\xE4\xB8"       31 3F           (a character cut short by the end: one "?")
//
// The conversion is the library's own table, so it never throws and needs no system converter.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace trov
