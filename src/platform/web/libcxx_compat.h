// SPDX-License-Identifier: GPL-2.0-or-later
// Fills the two gaps of the web build's standard library (Emscripten
// 3.1's libc++ 13) that the game's code uses: std::bit_cast and the
// shortest scientific std::to_chars of a double. Included ahead of every
// file of the web build only (-include); the desktop builds never see it.
#pragma once

#include <charconv>
#include <system_error>
#include <version>

// Beside this file: the web build puts it ahead of every library, each
// with include roots of its own.
#include "shortest_double.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format format) {
  if (format != chars_format::scientific) {
    return {last, errc::invalid_argument};
  }
  char* const end = pelomir::shortest_scientific(first, last, value);
  if (end == nullptr) {
    return {last, errc::value_too_large};
  }
  return {end, errc{}};
}

}  // namespace std
#endif
