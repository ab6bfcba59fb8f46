// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page: starts the web machine, waits for the player's
// first key, runs a game, and after it ends (the statistics, Esc with no
// round counted, or an error, which the page shows) offers "Nova igra"
// for a fresh one, for as long as the page is open. It also lends the
// page the game's reader, to count the words of a file before an import.
// A word that a friend's link brought is the first round's hidden word of
// the game after it (the page hands it over once).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/given_word.h"
#include "game/word_list.h"
#include "platform/web/web_machine.h"
#include "services/program_end.h"
#include "services/system.h"

namespace {

void play_one_game(pelomir::WebMachine& machine) {
  using namespace pelomir;
  System system(machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  // The page checked the word with the same rule; read here again, it
  // comes out in the letter code.
  if (const std::string given = machine.take_given_word(); !given.empty()) {
    GivenWord word = read_given_word(given);
    if (word.refusal == WordRefusal::none) {
      game->first_word = std::move(word.word);
    }
  }
  try {
    run_game(*game);
  } catch (const ProgramEnded& end) {
    machine.stop_sound();
    if (end.error_number != 0) {
      machine.show_fatal_error(end.error_number, end.message);
    }
  } catch (const std::exception& failure) {
    machine.stop_sound();
    machine.show_fatal_error(
        error_illegal_function_call,
        std::string("internal failure: ") + failure.what());
  }
}

// The bytes of a file the page is about to import.
std::vector<std::uint8_t> word_bytes;

}  // namespace

// The page's calls into the game's reader: it copies a file's bytes into
// the buffer, then asks how many of its entries a round can be played on.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* pelomir_word_bytes_buffer(int size) {
  if (size < 0) {
    return nullptr;
  }
  try {
    word_bytes.assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    word_bytes = {};
    return nullptr;  // counted as a file with no word
  }
  return word_bytes.data();
}

EMSCRIPTEN_KEEPALIVE int pelomir_playable_entries(int size) {
  if (size < 0 || static_cast<std::size_t>(size) > word_bytes.size()) {
    return 0;
  }
  const int playable = pelomir::playable_entry_count(
      std::string_view(reinterpret_cast<const char*>(word_bytes.data()),
                       static_cast<std::size_t>(size)));
  word_bytes = {};
  return playable;
}

}  // extern "C"

int main() {
  static pelomir::WebMachine machine;
  for (bool first = true;; first = false) {
    machine.wait_for_start(first);
    machine.begin_game();
    play_one_game(machine);
    machine.end_game();
  }
}
