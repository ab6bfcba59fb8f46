// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as the code of a link: the decoder must never crash, and a
// word it gives is one the game plays, whose own code carries it back.
// The same bytes as what a code carries: they come back whole, and their
// code with one character changed or one more at its end is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "words/link_code.h"
#include "words/word_link.h"

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void check_word(std::string_view code) {
  const pelomir::GivenWord given = pelomir::word_from_link_code(code);
  if (given.refusal != pelomir::WordRefusal::none) {
    if (!given.word.empty()) {
      std::abort();
    }
    return;
  }
  if (given.word.size() < 3 || given.word.size() > 39) {
    std::abort();
  }
  const pelomir::GivenWord back =
      pelomir::word_from_link_code(pelomir::word_link_code(given.word));
  if (back.refusal != pelomir::WordRefusal::none || back.word != given.word) {
    std::abort();
  }
}

void check_bytes(std::string_view bytes) {
  const std::string code = pelomir::encode_link_code(bytes);
  if (pelomir::decode_link_code(code) != std::optional<std::string>(bytes)) {
    std::abort();
  }
  // The damage is chosen by the bytes themselves, so the fuzzer steers it.
  const std::size_t seed =
      bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
  std::string changed = code;
  const std::size_t at = seed % changed.size();
  const char other =
      alphabet[(alphabet.find(changed[at]) + 1 + seed % 63) % 64];
  changed[at] = other;
  if (pelomir::decode_link_code(changed)) {
    std::abort();
  }
  if (pelomir::decode_link_code(code + alphabet[seed % 64])) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_word(input);
  check_bytes(input);
  return 0;
}
