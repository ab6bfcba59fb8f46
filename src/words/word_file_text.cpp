// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-16 in word files: telling it from the first bytes, and the codec.
// It is small and written here rather than taken from iconv(3) because
// the reader must go on past broken units, block by block, and read the
// same in the browser's C library as on the desktop.
#include "words/word_file_text.h"

#include <algorithm>
#include <cstdint>

#include "machine/code_page.h"

namespace pelomir {
namespace {

// Tells UTF-16 from a file's first bytes and converts between UTF-16 and UTF-8. A byte order mark
// settles the order at once; otherwise the zero bytes of the units are tallied. Decoding runs each
// unit through take_unit, which pairs surrogates, while the decoder carries half a unit and a
// waiting high surrogate from one piece to the next, so finish must follow the last decode.
constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Keeps the low 16 bits alone, so a character above U+FFFF must be split into surrogates first.
void put_unit(std::string& out, char32_t unit, ByteOrder order) {
  const auto low = static_cast<char>(unit & 0xFF);
  const auto high = static_cast<char>((unit >> 8) & 0xFF);
  if (order == ByteOrder::Little) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

}  // namespace

std::optional<Utf16Layout> find_utf16(std::string_view head) {
  if (head.size() >= 2) {
    const auto first = static_cast<std::uint8_t>(head[0]);
    const auto second = static_cast<std::uint8_t>(head[1]);
    if (first == 0xFF && second == 0xFE) {
      return Utf16Layout{ByteOrder::Little, true};
    }
    if (first == 0xFE && second == 0xFF) {
      return Utf16Layout{ByteOrder::Big, true};
    }
  }
  // Halving drops an odd last byte, which keeps head[2 * i + 1] in range.
  const std::size_t units = std::min(head.size(), utf16_sniff_bytes) / 2;
  std::size_t zero_first = 0;   // the zero byte first: big-endian text
  std::size_t zero_second = 0;  // the zero byte second: little-endian text
  for (std::size_t i = 0; i < units; ++i) {
    const bool first = head[2 * i] == 0;
    const bool second = head[2 * i + 1] == 0;
    if (first && second) {
      return std::nullopt;
    }
    zero_first += first ? 1 : 0;
    zero_second += second ? 1 : 0;
  }
  // With no units, the test below would hold as 0 >= 0 and call an empty head little-endian.
  if (units == 0) {
    return std::nullopt;
  }
  // Of 8 units, 6 must match (24 >= 24); 5 give 20 and fail.
  if (4 * zero_second >= 3 * units) {
    return Utf16Layout{ByteOrder::Little, false};
  }
  if (4 * zero_first >= 3 * units) {
    return Utf16Layout{ByteOrder::Big, false};
  }
  return std::nullopt;
}

void Utf16Decoder::take_unit(char32_t unit, std::string& out) {
  if (high_surrogate_ != 0) {
    if (is_low_surrogate(unit)) {
      // D83D then DE00: 0x10000 + 0xF400 + 0x200 = U+1F600.
      out += utf8_encode(0x10000 + ((high_surrogate_ - 0xD800) << 10) +
                         (unit - 0xDC00));
      high_surrogate_ = 0;
      return;
    }
    // Only the waiting surrogate is lost: the present unit goes on below, so D83D 0041 gives
    // U+FFFD and "A".
    out += utf8_encode(replacement);
    high_surrogate_ = 0;
  }
  if (is_high_surrogate(unit)) {
    high_surrogate_ = unit;
  } else if (is_low_surrogate(unit)) {
    out += utf8_encode(replacement);
  } else {
    out += utf8_encode(unit);
  }
}

void Utf16Decoder::decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  const auto unit_of = [this](std::uint8_t a, std::uint8_t b) -> char32_t {
    return order_ == ByteOrder::Little ? char32_t{a} | (char32_t{b} << 8)
                                       : (char32_t{a} << 8) | char32_t{b};
  };
  // An empty piece leaves the kept byte waiting.
  if (odd_byte_ >= 0 && !bytes.empty()) {
    take_unit(unit_of(static_cast<std::uint8_t>(odd_byte_),
                      static_cast<std::uint8_t>(bytes[0])),
              out);
    odd_byte_ = -1;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) {
    take_unit(unit_of(static_cast<std::uint8_t>(bytes[i]),
                      static_cast<std::uint8_t>(bytes[i + 1])),
              out);
  }
  if (i < bytes.size()) {
    // The unsigned cast keeps a byte FF as 255, apart from the -1 that means none.
    odd_byte_ = static_cast<std::uint8_t>(bytes[i]);
  }
}

void Utf16Decoder::finish(std::string& out) {
  if (high_surrogate_ != 0) {
    out += utf8_encode(replacement);
    high_surrogate_ = 0;
  }
  if (odd_byte_ >= 0) {
    out += utf8_encode(replacement);
    odd_byte_ = -1;
  }
}

std::string utf16_to_utf8(std::string_view bytes, ByteOrder order) {
  Utf16Decoder decoder(order);
  std::string out;
  // A two-byte unit takes at most three bytes in UTF-8, and a surrogate pair four for its four.
  out.reserve(bytes.size() / 2 * 3);
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

std::string utf8_to_utf16(std::string_view text, ByteOrder order) {
  std::string out;
  for (const char32_t c : utf8_decode(text)) {
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: the top bits 0x3D give D83D, the low ten 0x200 give DE00.
      put_unit(out, 0xD800 + ((c - 0x10000) >> 10), order);
      put_unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), order);
    } else {
      put_unit(out, c, order);
    }
  }
  return out;
}

}  // namespace pelomir
