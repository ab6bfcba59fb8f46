// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as the code of a link: the decoder must never crash, and a
// word it gives is one the game plays, whose own code carries it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "words/word_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view code(reinterpret_cast<const char*>(data), size);
  const pelomir::GivenWord given = pelomir::word_from_link_code(code);
  if (given.refusal != pelomir::WordRefusal::none) {
    if (!given.word.empty()) {
      std::abort();
    }
    return 0;
  }
  if (given.word.size() < 3 || given.word.size() > 39) {
    std::abort();
  }
  const pelomir::GivenWord back =
      pelomir::word_from_link_code(pelomir::word_link_code(given.word));
  if (back.refusal != pelomir::WordRefusal::none || back.word != given.word) {
    std::abort();
  }
  return 0;
}
