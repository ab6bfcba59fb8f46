// SPDX-License-Identifier: GPL-2.0-or-later
// The game in a web page: starts the web machine, waits for the player's
// first key, runs a game, and after it ends (the statistics, Esc with no
// round counted, or an error, which the page shows) offers "Nova igra"
// for a fresh one, for as long as the page is open. It also lends the
// page the game's reader, to count the words of a file before an import.
// A word that a friend's link brought is the first round's hidden word of
// the game after it (the page hands it over once). What happens in a round
// goes to the page as it happens, for a screen reader: each event's
// sentence for the live region, and the screen in words for the canvas's
// label (reader.js).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/game.h"
#include "game/round_events.h"
#include "platform/web/web_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "telling/round_label.h"
#include "telling/round_sentences.h"
#include "words/given_word.h"
#include "words/word_list.h"

// clang-format off
EM_JS(void, page_tell, (const char* sentence, int follows, const char* label), {
  Page.tell(UTF8ToString(sentence), follows !== 0, UTF8ToString(label));
});
EM_JS(void, page_describe, (const char* label), {
  Page.describe(UTF8ToString(label));
});
EM_JS(void, page_word_not_kept, (int reason), { Page.wordNotKept(reason); });
// clang-format on

namespace {

// The observer of one game: the sentence of each event, whether it comes
// at once after the one before (the page then adds it to what the live
// region holds instead of putting it in its place), and the screen after
// it in words.
class PageReader {
 public:
  void hear(const pelomir::RoundEvent& event) {
    using namespace pelomir;
    try {
      view_ = view_after(std::move(view_), event);
      const bool follows = before_ && follows_at_once(*before_, event);
      before_ = event;
      // Read as plain text by the reader's own voice: every letter by its
      // name.
      page_tell(said_of(event).heard().c_str(), follows ? 1 : 0,
                label_of(view_).heard().c_str());
      if (const auto* own = std::get_if<OwnWordEntered>(&event);
          own != nullptr && own->result == OwnWordResult::not_kept) {
        page_word_not_kept(static_cast<int>(own->why_not_kept));
      }
    } catch (const std::bad_alloc&) {
      // A sentence less is better than a game stopped.
    }
  }

 private:
  std::optional<pelomir::RoundEvent> before_;
  pelomir::RoundView view_;
};

void describe_empty_screen() {
  page_describe(pelomir::label_of(pelomir::RoundView{}).heard().c_str());
}

void play_one_game(pelomir::WebMachine& machine) {
  using namespace pelomir;
  System system(machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  game->observer = [reader = PageReader{}](const RoundEvent& event) mutable {
    reader.hear(event);
  };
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
    // The page says it in Slovene; the library's own words go to the
    // console.
    std::fprintf(stderr, "pelomir: %s\n", failure.what());
    machine.show_fatal_error(error_illegal_function_call,
                             "notranja napaka igre");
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
  describe_empty_screen();
  for (bool first = true;; first = false) {
    machine.wait_for_start(first);
    machine.begin_game();
    play_one_game(machine);
    machine.end_game();
    describe_empty_screen();
  }
}
