// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

// BitCast<To>(from): the bits of one trivially copyable value read as another type of the same
// size, as std::bit_cast does. That arrived in libc++ 14 only, and emscripten's libc++ is older;
// the compiler's builtin, which std::bit_cast is made of wherever it exists, serves every
// compiler the core is built with (GCC, Clang, emscripten's Clang).

#include <type_traits>

namespace trov {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace trov
