// SPDX-License-Identifier: GPL-2.0-or-later
// The signal that tells the player where the words came from.
#include "game/load_words.h"

#include <string_view>

#include "services/music.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr std::string_view file_signal = "O6C32";

}  // namespace

void load_word_list(System& system, WordList& words) {
  if (read_word_list(words) == WordSource::file) {
    play_music(system, file_signal);
  } else {
    beep(system);
  }
}

}  // namespace pelomir
