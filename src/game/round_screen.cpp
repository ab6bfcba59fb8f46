// SPDX-License-Identifier: GPL-2.0-or-later
// The round screen, built from a cleared screen for every round and again
// after an own word: the heading, the mistakes panel, the counters, the
// word panel with its dashes, and the little man with his speech balloon.
#include <algorithm>
#include <string_view>

#include "draw/caron.h"
#include "draw/text.h"
#include "game/game.h"
#include "game/round.h"
#include "game/round_layout.h"
#include "services/music.h"
#include "services/system.h"

namespace pelomir {
namespace {

// Draws the fixed parts of the round screen from constant tables, then the parts that depend on
// the hidden word, and sets the round's counters for play. The order matters: the heading clears
// the screen, and text is printed in whatever colour was set last, so some steps rely on the
// colour an earlier one left. The word's length is settled between the two halves, since an
// overlong word stops the build there.
struct ScreenText {
  int row;
  int column;
  std::string_view text;
};
struct TextCell {
  int row;
  int column;
};
struct Box {
  int x1;
  int y1;
  int x2;
  int y2;
};

// The heading, in red, with its double magenta frame.
constexpr int heading_colour = 12;
constexpr ScreenText heading_texts[] = {
    {2, 30, "P E L O M I R"},
    {4, 29, "By  Rosa Vilmec"},
};
// Columns 35 and 43 are the s and the c of the text that starts at column 29; if that text moves,
// these must move with it.
constexpr TextCell heading_carons[] = {{4, 35}, {4, 43}};
constexpr int heading_frame_colour = 5;
constexpr Box heading_frames[] = {{203, 6, 368, 76}, {205, 8, 365, 74}};

// The mistakes panel: eight numbered cells.
constexpr ScreenText mistakes_label = {mistakes_row, 3, "NAPAKE: "};
constexpr int panel_colour = 14;
constexpr Box mistakes_frame = {5, 188, 212, 244};
// Starting at column 12 with a blank after each digit, digit m falls at column 2m + 10, right
// above the place of wrong letter m.
constexpr ScreenText mistake_numbers = {13, 12, "1 2 3 4 5 6 7 8 "};
// Both y values are equal, so this box is a flat line under the numbers.
constexpr Box numbers_rule = {85, 214, 212, 214};
constexpr int cell_wall_first_x = 84;
constexpr int cell_wall_last_x = 212;
constexpr int cell_wall_step = 16;

// The counters, in blue.
constexpr int counter_colour = 1;
constexpr TextCell word_count_place = {13, 2};
constexpr std::string_view word_count_mask = "### besed";
constexpr TextCell word_index_place = {27, 50};
constexpr std::string_view word_index_mask = "####";

// The outer frame.
constexpr int frame_colour = 12;
constexpr Box outer_frames[] = {
    {0, 0, 639, 429}, {1, 1, 638, 430}, {1, 1, 638, 432}};

// The word panel: letter i stands in row 10, column 2i + 1.
constexpr int longest_word = 39;
constexpr std::string_view too_long_tone = "O5C32";
constexpr int word_panel_colour = 5;
constexpr int narrowest_panel_right = 296;

// The F2 hint, in cyan, erased after the first letter.
constexpr int hint_colour = 11;
// The carons below belong to this text: from column 20, columns 31 and 33 are the two S letters
// that need them.
constexpr ScreenText f2_hint = {29, 20, "<F2> PA VPISES SVOJE GESLO!"};
constexpr TextCell f2_hint_carons[] = {{29, 31}, {29, 33}};

// The little man and his speech balloon.
constexpr int balloon_text_colour = 14;
constexpr ScreenText balloon_text = {balloon_row, balloon_column, "?"};

constexpr int full_vowel_lock = 4;

void print_at(GraphicsScreen& screen, const ScreenText& text) {
  locate(screen, text.row, text.column);
  print_text(screen, text.text);
}

void draw_heading(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  set_text_colour(screen, heading_colour);
  clear_screen(screen);
  for (const ScreenText& text : heading_texts) {
    print_at(screen, text);
  }
  for (const TextCell& cell : heading_carons) {
    stamp_caron_red(screen, game.images, cell.row, cell.column);
  }
  for (const Box& box : heading_frames) {
    draw_box(screen, box.x1, box.y1, box.x2, box.y2, heading_frame_colour);
  }
}

// Sets no text colour of its own: the label and the numbers come out in the colour in force at the
// call.
void draw_mistakes_panel(GraphicsScreen& screen) {
  print_at(screen, mistakes_label);
  draw_box(screen, mistakes_frame.x1, mistakes_frame.y1, mistakes_frame.x2,
           mistakes_frame.y2, panel_colour);
  print_at(screen, mistake_numbers);
  draw_box(screen, numbers_rule.x1, numbers_rule.y1, numbers_rule.x2,
           numbers_rule.y2, panel_colour);
  // From 84 to 212 in steps of 16 gives nine walls, which bound the eight cells.
  for (int x = cell_wall_first_x; x <= cell_wall_last_x; x += cell_wall_step) {
    draw_line(screen, x, mistakes_frame.y1, x, mistakes_frame.y2, panel_colour);
  }
}

// Word indexes count from 1 here; 0, the default in RoundState, leaves the index off the screen.
void draw_counters(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  set_text_colour(screen, counter_colour);
  locate(screen, word_count_place.row, word_count_place.column);
  print_formatted(screen, word_count_mask,
                  {static_cast<double>(game.words.word_count)});
  end_line(screen);
  // A word given at start that the list does not hold has no entry.
  if (game.round.word_index > 0) {
    locate(screen, word_index_place.row, word_index_place.column);
    print_formatted(screen, word_index_mask,
                    {static_cast<double>(game.round.word_index)});
    end_line(screen);
  }
}

void draw_outer_frame(GraphicsScreen& screen) {
  // The boxes carry their own colour. This one is for the text printed afterwards, the F2 hint and
  // the dashes, which set none themselves.
  set_text_colour(screen, hint_colour);
  for (const Box& box : outer_frames) {
    draw_box(screen, box.x1, box.y1, box.x2, box.y2, frame_colour);
  }
}

// The inner box follows the word, while the outer one never ends left of 296. A word of 10 gives
// 180 and 296; from 18 letters on the outer edge grows too, to 311.
void draw_word_panel(GraphicsScreen& screen, int word_length) {
  const int inner_right = 16 * word_length + 20;
  const int right = std::max(16 * word_length + 23, narrowest_panel_right);
  draw_box(screen, 2, 100, right, 170, word_panel_colour);
  // Filled before the outline is drawn, as both use the same corners and a later fill would cover
  // it.
  fill_box(screen, 5, 130, inner_right, 165, 0);
  draw_box(screen, 5, 130, inner_right, 165, panel_colour);
}

void draw_f2_hint(Game& game) {
  print_at(game.system.screen, f2_hint);
  for (const TextCell& cell : f2_hint_carons) {
    stamp_caron_cyan(game.system.screen, game.images, cell.row, cell.column);
  }
}

void draw_dashes(GraphicsScreen& screen, const RoundState& round) {
  for (int i = 1; i <= round.word_length; ++i) {
    // A blank gets no dash, but it keeps its place, so the letters after it still stand at column
    // 2i + 1.
    if (round.hidden_word[static_cast<std::size_t>(i - 1)] != ' ') {
      locate(screen, word_row, 2 * i + 1);
      print_text(screen, "-");
    }
  }
}

void draw_figure(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  set_text_colour(screen, balloon_text_colour);
  print_at(screen, balloon_text);
  draw_ellipse(screen, balloon_x, balloon_y, balloon_radius, balloon_colour,
               std::nullopt, balloon_aspect);
  draw_line(screen, balloon_tail_x1, balloon_tail_y1, balloon_tail_x2,
            balloon_tail_y2, balloon_colour);
  // Leaves the balloon's colour, not the question mark's, as the text colour after the build.
  set_text_colour(screen, balloon_colour);
  // With Xor, putting the same image at the same place a second time restores what was behind it.
  put_image(screen, figure_home_x, figure_home_y, game.images.figure_image,
            PutMode::Xor);
}

}  // namespace

// Expects hidden_word and word_index to be set already, and leaves used_letters as it finds it.
// The caller must look at the result before play goes on.
bool build_round_screen(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  RoundState& round = game.round;
  draw_heading(game);
  draw_mistakes_panel(screen);
  draw_counters(game);
  draw_outer_frame(screen);

  // The size is capped before it becomes an int, so a huge text still fails the length test
  // instead of wrapping round.
  round.word_length =
      static_cast<int>(std::min<std::size_t>(round.hidden_word.size(), 32767));
  if (round.word_length > longest_word) {
    play_music(game.system, too_long_tone);
    // By now the heading, panel, counters and frame are drawn and word_length is set, but
    // letters_left, mistakes, letters_entered and vowel_lock still hold their earlier values.
    return false;
  }
  // Blanks need no guessing: "A B" has word_length 3 but letters_left 2.
  round.letters_left = static_cast<int>(
      std::count_if(round.hidden_word.begin(), round.hidden_word.end(),
                    [](char letter) { return letter != ' '; }));

  draw_word_panel(screen, round.word_length);
  draw_f2_hint(game);
  draw_dashes(screen, round);
  draw_figure(game);

  round.mistakes = 0;
  round.letters_entered = 0;
  round.vowel_lock = full_vowel_lock;
  // A short word gets a lock one less than its length: 4 letters give 3, and 1 letter gives 0,
  // which refuses no vowel. From 5 letters on the full 4 stands.
  if (round.word_length <= full_vowel_lock) {
    round.vowel_lock = round.word_length - 1;
  }
  return true;
}

}  // namespace pelomir
