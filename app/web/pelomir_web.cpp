// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page: starts the web machine, waits for the player's
// first key, runs a game, and after it ends (the statistics, Esc with no
// round counted, or an error, which the page shows) offers "Nova igra"
// for a fresh one, for as long as the page is open. A word that a
// friend's link brought is the first round's hidden word of the game
// after it (the page hands it over once).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "game/game.h"
#include "game/given_word.h"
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

}  // namespace

int main() {
  static pelomir::WebMachine machine;
  for (bool first = true;; first = false) {
    machine.wait_for_start(first);
    machine.begin_game();
    play_one_game(machine);
    machine.end_game();
  }
}
