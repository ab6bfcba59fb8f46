// SPDX-License-Identifier: GPL-2.0-or-later
// The program's start-up in its fixed order and the loop of rounds, with
// the interlude between them: a prompt in a box and a small animation
// (the figure hops, or only the highlight moves once he has gone to the
// gallows) until a key is pressed. Esc there ends the game.
#include "game/game.h"

#include <cstdio>
#include <string_view>

#include "draw/text.h"
#include "game/load_words.h"
#include "game/round.h"
#include "game/round_layout.h"
#include "game/statistics.h"
#include "machine/pc_keys.h"
#include "services/clock.h"
#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/random.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr int prompt_colour = 2;
constexpr int prompt_row = 25;
constexpr int prompt_column = 3;
constexpr std::string_view prompt_text = "<Esc> KONEC, <TIPKA> NADALJUJE";
constexpr int box_x1 = 11;
constexpr int box_y1 = 376;
constexpr int box_x2 = 262;
constexpr int box_y2 = 408;

// HighlightBlock stamps: two over "<TIPKA>", one over "Esc".
struct Point {
  int x;
  int y;
};
constexpr Point key_highlights[] = {{123, 383}, {147, 383}};
constexpr Point escape_highlight = {24, 383};
constexpr Point figure_standing = {285, 220};
constexpr Point figure_raised = {285, 212};
constexpr double hop_seconds = 0.25;
constexpr double highlight_seconds = 0.55;

void stamp(Game& game, const Image& image, Point at) {
  put_image(game.system.screen, at.x, at.y, image, PutMode::Xor);
}

void toggle_key_highlight(Game& game) {
  for (const Point& at : key_highlights) {
    stamp(game, game.images.highlight_block, at);
  }
}

// The figure hops while the highlight goes from "<TIPKA>" to "Esc"; every
// stamp is xor, so a cycle leaves the screen as it found it.
void hop_cycle(Game& game) {
  const Image& figure = game.images.figure_image;
  const Image& block = game.images.highlight_block;
  stamp(game, figure, figure_standing);
  toggle_key_highlight(game);
  stamp(game, figure, figure_raised);
  pause(game.system, hop_seconds);
  toggle_key_highlight(game);
  stamp(game, figure, figure_raised);
  stamp(game, block, escape_highlight);
  stamp(game, figure, figure_standing);
  pause(game.system, hop_seconds);
  stamp(game, block, escape_highlight);
}

void highlight_cycle(Game& game) {
  const Image& block = game.images.highlight_block;
  toggle_key_highlight(game);
  pause(game.system, highlight_seconds);
  toggle_key_highlight(game);
  stamp(game, block, escape_highlight);
  pause(game.system, highlight_seconds);
  stamp(game, block, escape_highlight);
}

// Returns the key that ended the interlude.
std::string show_interlude(Game& game) {
  GraphicsScreen& screen = game.system.screen;
  set_text_colour(screen, prompt_colour);
  locate(screen, prompt_row, prompt_column);
  print_text(screen, prompt_text);
  end_line(screen);
  draw_box(screen, box_x1, box_y1, box_x2, box_y2, prompt_colour);
  while (!key_waiting(game.system)) {
    if (game.round.mistakes < figure_gone_mistakes) {
      hop_cycle(game);
    } else {
      highlight_cycle(game);
    }
  }
  return read_key(game.system);
}

[[noreturn]] void end_with_statistics(Game& game) {
  clear_screen(game.system.screen);
  show_end_statistics(game);
}

}  // namespace

void tell(Game& game, const RoundEvent& event) {
  if (game.observer) {
    game.observer(event);
  }
}

void run_game(Game& game) {
  System& system = game.system;
  bind_f2(system);
  open_screen(system.screen);
  game.words.word_count = 0;
  seed_random(system, clock_seconds(system));
  load_word_list(system, game.words);
  // Told once, beside the screen, which stays as it always was.
  if (!game.words.notice.empty()) {
    std::fputs(game.words.notice.c_str(), stderr);
    std::fflush(stderr);
  }
  prepare_images(system.screen, game.images);
  for (;;) {
    // When every word has been given, the game ends as if Esc had been
    // pressed in the interlude.
    if (play_round(game) == RoundEnd::NoWordLeft) {
      end_with_statistics(game);
    }
    if (show_interlude(game) == std::string(1, static_cast<char>(esc_code))) {
      end_with_statistics(game);
    }
  }
}

}  // namespace pelomir
