// SPDX-License-Identifier: GPL-2.0-or-later
// The end statistics: words guessed out of rounds played, with the
// singular BESEDE after one, and the success rate through one of two
// masks, then one key and the end of the program.
#include "game/statistics.h"

#include <string_view>

#include "draw/text.h"
#include "game/game.h"
#include "game/round_events.h"
#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr int box_colour = 14;
constexpr int tally_row = 10;
constexpr int tally_column = 10;
constexpr int rate_row = 12;
constexpr int rate_column = 12;
constexpr std::string_view whole_rate_mask = " TO JE ### % USPEH ";
constexpr std::string_view fraction_rate_mask = "TO JE ##.## % USPEH ";

}  // namespace

void show_end_statistics(Game& game) {
  System& system = game.system;
  GraphicsScreen& screen = system.screen;
  // Plain ints: a hundred times a 16-bit count does not fit in 16 bits.
  const int played = game.tally.rounds_played;
  const int guessed = game.tally.words_guessed;
  if (played <= 0) {
    end_program(system);
  }
  draw_box(screen, 60, 134, 275, 200, box_colour);
  // The first line keeps the text colour it is entered with.
  locate(screen, tally_row, tally_column);
  print_text(screen, "UGANIL SI");
  print_number(screen, guessed);
  print_text(screen, "OD");
  print_number(screen, played);
  print_text(screen, "BESED");
  if (played == 1) {
    print_text(screen, "E");
    end_line(screen);
  }
  set_text_colour(screen, box_colour);
  locate(screen, rate_row, rate_column);
  const double rate = static_cast<double>(guessed) / played * 100.0;
  const bool whole = (guessed * 100) % played == 0;
  print_formatted(screen, whole ? whole_rate_mask : fraction_rate_mask, {rate});
  end_line(screen);
  if (game.observer) {
    tell(game, statistics_of(played, guessed));
  }
  wait_for_key(system);
  end_program(system);
}

}  // namespace pelomir
