// SPDX-License-Identifier: GPL-2.0-or-later
// The end statistics for tallies set directly: the singular after one
// round, both rate masks, counts too large for 16-bit arithmetic, and the
// wait for a key pressed after the screen appeared.
#include "game/statistics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "draw/text.h"
#include "game/game.h"
#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"

namespace pelomir {
namespace {

struct Tally {
  int played;
  int guessed;
  std::string tally_line;
  std::string rate_line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Tally& c, std::ostream* os) {
  *os << c.guessed << " of " << c.played;
}

struct StatisticsRun {
  VirtualMachine machine;
  System system{machine};
  Game game{system};
  bool ended = false;

  explicit StatisticsRun(const Tally& tally) {
    open_screen(system.screen);
    set_text_colour(system.screen, 2);
    game.tally.rounds_played = static_cast<std::int16_t>(tally.played);
    game.tally.words_guessed = static_cast<std::int16_t>(tally.guessed);
    machine.end_when_actions_done(true);
  }
  void run() {
    try {
      show_end_statistics(game);
    } catch (const ProgramEnded& end) {
      ended = !end.window_closed && end.error_number == 0;
    }
  }
};

class StatisticsScreen : public ::testing::TestWithParam<Tally> {};

// The right edge of the box runs through column 35; long lines pass it.
std::string without_box_edge(std::string line, int first_column) {
  const auto edge = static_cast<std::size_t>(35 - first_column);
  if (line.size() > edge) {
    line[edge] = '|';
  }
  return line;
}

TEST_P(StatisticsScreen, ShowsTheTallyAndTheRate) {
  const Tally& tally = GetParam();
  StatisticsRun run(tally);
  run.run();  // the script has no key: it ends while the screen waits
  const Pixels& p = run.system.screen.pixels;
  EXPECT_EQ(
      without_box_edge(
          cell_text(p, 10, 10, static_cast<int>(tally.tally_line.size())), 10),
      without_box_edge(tally.tally_line, 10));
  EXPECT_EQ(cell_colour(p, 10, 10), 2);
  EXPECT_EQ(cell_text(p, 12, 12, static_cast<int>(tally.rate_line.size())),
            tally.rate_line);
  EXPECT_EQ(cell_colour(p, 12, 13), 14);
  EXPECT_EQ(pixel_of(p, 60, 134), 14);
  EXPECT_EQ(pixel_of(p, 275, 200), 14);
}

INSTANTIATE_TEST_SUITE_P(
    Tallies, StatisticsScreen,
    ::testing::Values(
        Tally{1, 1, "UGANIL SI 1 OD 1 BESEDE ", " TO JE 100 % USPEH "},
        Tally{2, 0, "UGANIL SI 0 OD 2 BESED ", " TO JE   0 % USPEH "},
        Tally{4, 3, "UGANIL SI 3 OD 4 BESED ", " TO JE  75 % USPEH "},
        Tally{3, 1, "UGANIL SI 1 OD 3 BESED ", "TO JE 33.33 % USPEH "},
        Tally{3, 2, "UGANIL SI 2 OD 3 BESED ", "TO JE 66.67 % USPEH "},
        Tally{8, 1, "UGANIL SI 1 OD 8 BESED ", "TO JE 12.50 % USPEH "},
        Tally{18, 1, "UGANIL SI 1 OD 18 BESED ", "TO JE  5.56 % USPEH "},
        // A hundred times 350 does not fit in 16 bits.
        Tally{400, 350, "UGANIL SI 350 OD 400 BESED ", "TO JE 87.50 % USPEH "},
        Tally{456, 123, "UGANIL SI 123 OD 456 BESED", "TO JE 26.97 % USPEH "},
        Tally{32000, 32000, "UGANIL SI 32000 OD 32000 BESED",
              " TO JE 100 % USPEH "}),
    [](const ::testing::TestParamInfo<Tally>& param) {
      return std::to_string(param.param.guessed) + "of" +
             std::to_string(param.param.played);
    });

TEST(EndStatistics, NoRoundPlayedEndsAtOnceOnAClearScreen) {
  StatisticsRun run(Tally{0, 0, "", ""});
  clear_screen(run.system.screen);
  run.run();
  EXPECT_TRUE(run.ended);
  for (const std::uint8_t pixel : run.system.screen.pixels) {
    ASSERT_EQ(pixel, 0);
  }
}

TEST(EndStatistics, OnlyAKeyPressedWhileShownEndsTheProgram) {
  StatisticsRun waiting(Tally{1, 1, "", ""});
  waiting.machine.press_key(KeyEvent{'a', 30, false});  // typed before
  waiting.run();
  EXPECT_FALSE(waiting.ended);

  StatisticsRun pressed(Tally{1, 1, "", ""});
  pressed.machine.add_action(100, [](VirtualMachine& machine) {
    machine.press_key(KeyEvent{'a', 30, false});
  });
  pressed.run();
  EXPECT_TRUE(pressed.ended);
}

}  // namespace
}  // namespace pelomir
