// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 852 <-> Unicode, from the standard table of the upper half.
#include "machine/code_page.h"

#include <array>

namespace pelomir {
namespace {

// One table serves both directions: a byte from 0x80 up is its index plus 0x80, and lower values
// pass through unchanged without touching it. Going from byte to character is a direct index,
// going back a linear search. cp852_to_utf8 chains the byte lookup with the encoder, while
// utf8_decode stops at code points and leaves the step to bytes to its caller. No function keeps
// state between calls.
const std::array<char32_t, 128> cp852_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

}  // namespace

std::optional<std::uint8_t> cp852_from_unicode(char32_t character) {
  if (character < 0x80) {
    return static_cast<std::uint8_t>(character);
  }
  // U+010D sits at index 31, so it gives byte 0x9F.
  for (std::size_t i = 0; i < cp852_upper.size(); ++i) {
    if (cp852_upper[i] == character) {
      return static_cast<std::uint8_t>(0x80 + i);
    }
  }
  return std::nullopt;
}

char32_t cp852_to_unicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : cp852_upper[byte - 0x80];
}

std::string utf8_encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte's high bits tell the length and each later byte carries six bits: U+010D
    // becomes 0xC4 0x8D.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string cp852_to_utf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) {
    out += utf8_encode(cp852_to_unicode(static_cast<std::uint8_t>(b)));
  }
  return out;
}

std::u32string utf8_decode(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      c = b0 & 0x07;
    } else {
      // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot begin a sequence.
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The sequence's last byte must lie inside the text before the loop reads any of it; a lone
    // 0xC4 at the end fails here, as 0 + 1 is not below 1.
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<std::uint8_t>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (b & 0x3F);
      }
    }
    // Indexed by the number of extra bytes, this refuses overlong forms: 0xC0 0x80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < smallest[extra] || c > 0x10FFFF ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      out += U'\uFFFD';
      // Only one byte is skipped, so what follows a broken lead is read afresh: 0xC4 0x41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out += c;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace pelomir
