// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 852, the byte encoding of every string in the game, and UTF-8,
// the encoding of the desktop's typed text, of replay scripts and reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelomir {

// The code page 852 byte of a Unicode character, if it has one. Bytes
// below 128 are ASCII.
std::optional<std::uint8_t> cp852_from_unicode(char32_t character);
char32_t cp852_to_unicode(std::uint8_t byte);
// Every byte as its code page 852 character, in UTF-8.
std::string cp852_to_utf8(std::string_view bytes);
// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte.
std::u32string utf8_decode(std::string_view text);
std::string utf8_encode(char32_t character);

}  // namespace pelomir
