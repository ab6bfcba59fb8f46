// SPDX-License-Identifier: GPL-2.0-or-later
// The own-word field on row 8: a second player types a word or phrase,
// with Backspace, and ends it with Enter or Esc; the caron letters are
// shown as capitals with their marks.
#include "game/own_word.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "draw/caron.h"
#include "draw/text.h"
#include "game/game.h"
#include "machine/pc_keys.h"
#include "services/keyboard.h"
#include "services/system.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

constexpr int title_row = 6;
constexpr int title_column = 41;
constexpr std::string_view title_text = "VPIS BESEDE ZA UGANJEVANJE";
constexpr int frame_colour = 14;
constexpr int field_row = 8;
constexpr int field_column = 40;
constexpr char enter = 13;
constexpr char backspace = 8;

// Draws the whole word again and puts the cursor after it. The blank behind the underscore wipes
// the old cursor after a Backspace: going from three letters to two, the cursor moves from column
// 43 to 42 and the blank clears 43.
void redraw_field(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  const std::string& word = game.round.hidden_word;
  for (std::size_t i = 0; i < word.size(); ++i) {
    show_word_letter(screen, game.images, field_row,
                     field_column + static_cast<int>(i), word[i]);
  }
  locate(screen, field_row, field_column + static_cast<int>(word.size()));
  print_text(screen, "_ ");
}

}  // namespace

// Types straight into the round's hidden_word, so the previous word is lost at once. Length is not
// checked at the end: play_round withdraws the round if the text is too short or has nothing to
// guess.
void enter_own_word(Game& game) {
  System& system = game.system;
  GraphicsScreen& screen = system.screen;
  std::string& word = game.round.hidden_word;
  word.clear();
  locate(screen, title_row, title_column);
  print_text(screen, title_text);
  draw_box(screen, 305, 102, 605, 135, frame_colour);
  draw_box(screen, 303, 100, 607, 137, frame_colour);
  locate(screen, field_row, field_column);
  print_text(screen, "_");
  for (;;) {
    while (!key_waiting(system)) {
    }
    const std::string key = keyboard_capitals(read_key(system));
    // Esc does not cancel; like Enter it keeps what was typed so far. Testing the size first keeps
    // key[0] off keys that are not a single character.
    if (key.size() == 1 &&
        (key[0] == enter || static_cast<std::uint8_t>(key[0]) == esc_code)) {
      return;
    }
    if (key.size() == 1 && key[0] == backspace) {
      if (!word.empty()) {
        word.pop_back();
        redraw_field(game);
      }
      // Backspace never reaches the letter test, even when the field is empty.
      continue;
    }
    const std::optional<char> letter =
        key.size() == 1 ? own_word_character(key[0]) : std::nullopt;
    // At longest_own_word further letters are ignored, while Backspace and Enter still work.
    if (letter && word.size() < longest_own_word) {
      word += *letter;
      redraw_field(game);
    }
  }
}

}  // namespace pelomir
