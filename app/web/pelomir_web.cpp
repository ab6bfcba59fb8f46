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
// label (reader.js). A class's list that a link brought (class_list.js) is
// played by every game in the tab instead of the stored word file, no word
// given twice until all were played; its own words stay out of the file.
#include <emscripten.h>

#include <algorithm>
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
#include "words/class_list.h"
#include "words/given_word.h"
#include "words/word_file.h"
#include "words/word_list.h"

// clang-format off
EM_JS(void, page_tell, (const char* sentence, int follows, const char* label), {
  Page.tell(UTF8ToString(sentence), follows !== 0, UTF8ToString(label));
});
EM_JS(void, page_describe, (const char* label), {
  Page.describe(UTF8ToString(label));
});
EM_JS(int, page_take_class_list, (char* buffer, int size), {
  return Page.takeClassList(buffer, size);
});
EM_JS(void, page_list_result, (const char* line), {
  Page.listResult(UTF8ToString(line));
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
  // The title of the class's list this game plays; "" for none.
  explicit PageReader(std::string list_title)
      : list_title_(std::move(list_title)) {}

  void hear(const pelomir::RoundEvent& event) {
    using namespace pelomir;
    try {
      const auto* shown = std::get_if<StatisticsShown>(&event);
      if (shown != nullptr && !list_title_.empty()) {
        page_list_result(list_result_line(list_title_, *shown).c_str());
      }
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
  std::string list_title_;
  std::optional<pelomir::RoundEvent> before_;
  pelomir::RoundView view_;
};

// The class's list of this tab and the words of it played so far.
struct TabList {
  std::string text;  // as the page hands it over
  pelomir::ClassList list;
  std::vector<std::string> played;
};
std::optional<TabList> tab_list;

// The list the page holds for the game that starts now, read from its
// text (the title, then a word a line) with the same rule as the link.
const TabList* take_tab_list() {
  constexpr int list_bytes = 4096;
  std::string text(list_bytes, '\0');
  if (page_take_class_list(text.data(), list_bytes) == 0) {
    return nullptr;
  }
  text.resize(text.find('\0'));
  if (!tab_list || tab_list->text != text) {
    const std::size_t title_end = text.find('\n');
    if (title_end == std::string::npos) {
      return nullptr;
    }
    const pelomir::ListDraft draft =
        pelomir::read_class_list(std::string_view(text).substr(0, title_end),
                                 std::string_view(text).substr(title_end + 1));
    if (draft.list.words.empty()) {
      return nullptr;
    }
    tab_list = TabList{text, draft.list, {}};
  }
  // Once every word was given the list starts again.
  if (tab_list->played.size() >= tab_list->list.words.size()) {
    tab_list->played.clear();
  }
  return &*tab_list;
}

// The list's words this game gave, added to the tab's.
void note_list_words(const pelomir::Game& game) {
  if (!tab_list) {
    return;
  }
  for (const std::string& word : game.played.words) {
    const auto& words = tab_list->list.words;
    auto& played = tab_list->played;
    if (std::find(words.begin(), words.end(), word) != words.end() &&
        std::find(played.begin(), played.end(), word) == played.end()) {
      played.push_back(word);
    }
  }
}

void describe_empty_screen() {
  page_describe(pelomir::label_of(pelomir::RoundView{}).heard().c_str());
}

void play_one_game(pelomir::WebMachine& machine) {
  using namespace pelomir;
  System system(machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  const TabList* list = take_tab_list();
  if (list != nullptr) {
    game->words.given_list = list->list.words;
    for (const std::string& word : list->played) {
      add_played(game->played, word);
    }
  }
  game->observer =
      [reader = PageReader{list != nullptr ? list->list.title : std::string()}](
          const RoundEvent& event) mutable { reader.hear(event); };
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
  if (list != nullptr) {
    note_list_words(*game);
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

// The entries of the file in the buffer a round can be played on, for the
// class's list dialog: UTF-8 capitals, one a line, as many as `out` holds.
EMSCRIPTEN_KEEPALIVE int pelomir_word_file_words(int size, char* out,
                                                 int out_size) {
  if (size < 0 || static_cast<std::size_t>(size) > word_bytes.size() ||
      out == nullptr || out_size <= 0) {
    return 0;
  }
  const pelomir::WordFileContents contents = pelomir::read_word_bytes(
      std::string_view(reinterpret_cast<const char*>(word_bytes.data()),
                       static_cast<std::size_t>(size)));
  word_bytes = {};
  std::string text;
  int count = 0;
  for (const std::string& entry : contents.entries) {
    if (!pelomir::is_drawable_word(entry)) {
      continue;
    }
    const std::string line = pelomir::word_in_capitals(entry) + '\n';
    if (text.size() + line.size() >= static_cast<std::size_t>(out_size)) {
      break;
    }
    text += line;
    ++count;
  }
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = '\0';
  return count;
}

// "Shrani seznam": the list's words (UTF-8 capitals, one a line) that the
// word file at `path` does not hold are appended to it as own words are.
// The page hands over a copy outside the browser's store (a sync of the
// store would make the append wait, which a call from the page cannot),
// holds the site's lock, and stores the file after. Returns how many were
// written, or -1 when the file could not be written (it is put back).
EMSCRIPTEN_KEEPALIVE int pelomir_keep_list_words(const char* path,
                                                 const char* lines) {
  std::vector<std::string> words;
  std::string_view rest = lines == nullptr ? "" : lines;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const pelomir::GivenWord word =
        pelomir::read_given_word(rest.substr(0, end));
    if (word.refusal == pelomir::WordRefusal::none) {
      words.push_back(word.word);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  try {
    const pelomir::KeptWords kept =
        pelomir::keep_words_in_file(path == nullptr ? "" : path, words);
    // Words the file refused, and none written: nothing was kept.
    return kept.written == 0 && kept.unwritable > 0 ? -1 : kept.written;
  } catch (const pelomir::ProgramEnded&) {
    return -1;
  }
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
