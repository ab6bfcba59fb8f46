// SPDX-License-Identifier: GPL-2.0-or-later
// A word file's text beyond single bytes: telling UTF-16 and its byte
// order from the first bytes, and the small UTF-16 codec the reader
// decodes with and the writer spells own words with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelomir {

enum class ByteOrder { Little, Big };

struct Utf16Layout {
  ByteOrder order = ByteOrder::Little;
  bool marked = false;  // starts with the byte order mark (FF FE, FE FF)
};

// How many first bytes of a file tell whether it is UTF-16.
inline constexpr std::size_t utf16_sniff_bytes = 512;

// UTF-16 when `head`, the file's first bytes, starts with a byte order
// mark; without one when a zero byte stands in the same place of at least
// three units of four (as in text mostly of ASCII) and no unit is U+0000,
// which no text holds. Anything else is a file of bytes.
std::optional<Utf16Layout> find_utf16(std::string_view head);

// UTF-16 into UTF-8, in pieces of any size. What no character ends (a
// lone surrogate, half a unit at the end) becomes U+FFFD, which no key
// types, so such an entry is told about like any undrawable one.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ByteOrder order) : order_(order) {}
  // Appends the UTF-8 of `bytes`; a unit cut at the end of the piece is
  // finished by the next one.
  void decode(std::string_view bytes, std::string& out);
  // The end of the text: what is left over becomes U+FFFD.
  void finish(std::string& out);

 private:
  void take_unit(char32_t unit, std::string& out);

  ByteOrder order_;
  int odd_byte_ = -1;            // the first byte of a cut unit
  char32_t high_surrogate_ = 0;  // waiting for its low half
};

// The whole of a UTF-16 text (without its mark) in UTF-8.
std::string utf16_to_utf8(std::string_view bytes, ByteOrder order);

// The UTF-16 bytes of a UTF-8 text in this order, without a mark.
std::string utf8_to_utf16(std::string_view text, ByteOrder order);

}  // namespace pelomir
