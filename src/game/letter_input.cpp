// SPDX-License-Identifier: GPL-2.0-or-later
// The letter prompt: drawn again for every key it ignores, with the vowel
// hint and the blinking question mark while it waits. F2 is recognised
// only while it waits for the first letter of a round.
#include "game/letter_input.h"

#include <cstdint>
#include <string_view>

#include "draw/caron.h"
#include "draw/text.h"
#include "game/game.h"
#include "game/round_layout.h"
#include "game/statistics.h"
#include "machine/pc_keys.h"
#include "services/clock.h"
#include "services/keyboard.h"
#include "services/system.h"

namespace pelomir {
namespace {

// The prompt on row 8, in green; the echoed letter stands in column 20.
constexpr int prompt_colour = 2;
constexpr int prompt_row = 8;
constexpr int echo_column = 20;
constexpr int prompt_column = 2;
constexpr std::string_view prompt_text = "KATERO CRKO: ?      ";
// The caron over the C of CRKO, drawn from a point above it.
constexpr int prompt_caron_x = 65;
constexpr int prompt_caron_y = 110;
constexpr std::string_view prompt_caron_macro = "C2F2E3";

struct Box {
  int x1;
  int y1;
  int x2;
  int y2;
  int colour;
};
constexpr Box prompt_boxes[] = {
    {2, 170, 277, 420, 5},
    {5, 106, 180, 129, 14},    // round the prompt
    {176, 106, 285, 129, 14},  // round the hint
};

// The vowel hint: both texts are 12 characters, so each covers the other.
constexpr int hint_colour = 7;
constexpr int hint_column = 24;
constexpr std::string_view vowels_refused_hint = "ne A E I O U";
constexpr std::string_view vowels_allowed_hint = " LAHKO VSE! ";

// The blink of the question mark in the speech balloon.
constexpr int question_x = 328;
constexpr int question_y = 209;
constexpr double yellow_seconds = 0.2;
constexpr double red_seconds = 0.3;

constexpr std::uint8_t first_letter_code = 33;
constexpr std::uint8_t last_letter_code = 124;

void show_prompt(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  set_text_colour(screen, prompt_colour);
  locate(screen, prompt_row, echo_column);
  print_text(screen, "  ");
  erase_caron(screen, game.images, prompt_row, echo_column);
  locate(screen, prompt_row, prompt_column);
  print_text(screen, prompt_text);
  set_pixel(screen, prompt_caron_x, prompt_caron_y, prompt_colour);
  draw_macro(screen, prompt_caron_macro);
  for (const Box& box : prompt_boxes) {
    draw_box(screen, box.x1, box.y1, box.x2, box.y2, box.colour);
  }
  set_text_colour(screen, hint_colour);
  locate(screen, prompt_row, hint_column);
  const bool vowels_refused =
      game.round.vowel_lock > game.round.letters_entered;
  print_text(screen,
             vowels_refused ? vowels_refused_hint : vowels_allowed_hint);
  set_text_colour(screen, letter_colour);
}

// Waits for a key, blinking while the little man stands at his place.
// True when an enabled F2 ended the wait: it does so at once, in the
// middle of a blink too.
bool wait_for_letter_key(Game& game) {
  System& system = game.system;
  GraphicsScreen& screen = system.screen;
  for (;;) {
    if (take_f2(system)) {
      return true;
    }
    if (key_waiting(system)) {
      return take_f2(system);
    }
    if (game.round.mistakes >= figure_gone_mistakes) {
      continue;
    }
    put_image(screen, question_x, question_y, game.images.question_yellow,
              PutMode::Xor);
    pause(system, yellow_seconds);
    if (take_f2(system)) {
      return true;
    }
    put_image(screen, question_x, question_y, game.images.question_red,
              PutMode::Replace);
    pause(system, red_seconds);
  }
}

// The key as a letter of the letter code, or empty for a key that cannot
// be one.
std::string letter_of_key(const std::string& key) {
  if (key.size() != 1 ||
      static_cast<std::uint8_t>(key[0]) < first_letter_code) {
    return "";
  }
  return normalise_letters(key);
}

}  // namespace

std::string read_letter(Game& game) {
  System& system = game.system;
  GraphicsScreen& screen = system.screen;
  // Keys typed during the gallows animation must not become letters.
  while (key_waiting(system)) {
    (void)read_key(system);
  }
  for (;;) {
    show_prompt(game);
    const bool f2_recognised = game.round.letters_entered == 0;
    if (f2_recognised) {
      (void)take_f2(system);
      enable_f2(system);
    }
    const bool f2_pressed = wait_for_letter_key(game);
    disable_f2(system);
    if (f2_pressed) {
      return std::string(1, own_word_marker);
    }
    const std::string key = keyboard_capitals(read_key(system));
    if (key.size() == 1 && static_cast<std::uint8_t>(key[0]) == esc_code) {
      clear_screen(screen);
      --game.tally.rounds_played;
      show_end_statistics(game);
    }
    const std::string letter = letter_of_key(key);
    if (letter.size() == 1 &&
        static_cast<std::uint8_t>(letter[0]) <= last_letter_code) {
      show_word_letter(screen, game.images, prompt_row, echo_column, letter[0]);
      return letter;
    }
  }
}

}  // namespace pelomir
