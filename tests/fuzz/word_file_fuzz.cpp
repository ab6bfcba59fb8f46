// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a word file: the reader must give entries and never crash,
// keep at most 2999 of them, and keep no entry longer than its bound, so a
// hostile file cannot make the game's memory grow without end. Read as
// UTF-16 of either order, the bytes must decode alike whole or in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "words/word_file_text.h"
#include "words/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = pelomir::read_word_entries(bytes);
  if (entries.size() >
      static_cast<std::size_t>(pelomir::word_file_load_limit)) {
    std::abort();
  }
  for (const auto& entry : entries) {
    if (entry.size() > 32767) {
      std::abort();
    }
  }
  for (const auto order :
       {pelomir::ByteOrder::Little, pelomir::ByteOrder::Big}) {
    const std::string whole = pelomir::utf16_to_utf8(bytes, order);
    pelomir::Utf16Decoder decoder(order);
    std::string pieces;
    decoder.decode(bytes.substr(0, size / 3), pieces);
    decoder.decode(bytes.substr(size / 3), pieces);
    decoder.finish(pieces);
    if (pieces != whole || whole.size() > size / 2 * 3 + 3) {
      std::abort();
    }
  }
  return 0;
}
