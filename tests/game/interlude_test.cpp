// SPDX-License-Identifier: GPL-2.0-or-later
// The interlude between rounds, watched as it runs: the hopping figure
// after a round won early, only the moving highlight once the figure has
// gone to the gallows, and which keys end it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/images.h"
#include "game/game.h"
#include "machine/pc_keys.h"
#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"

namespace pelomir {
namespace {

// The game on a virtual machine with keys and screen samples scheduled
// on its clock.
struct WatchedGame {
  VirtualMachine machine;
  System system{machine};
  Game game{system};
  std::uint64_t script_fast_ticks = 0;
  std::vector<Pixels> shots;
  std::optional<ProgramEnded> end;

  explicit WatchedGame(const std::string& word_path) {
    game.words.file_path = word_path;
    machine.end_when_actions_done(true);
  }
  void wait(double seconds) {
    script_fast_ticks +=
        static_cast<std::uint64_t>(seconds * fast_ticks_per_second + 0.5);
  }
  void press(std::string_view characters) {
    for (const char c : characters) {
      const std::optional<KeyEvent> event =
          pc_key_from_character(static_cast<unsigned char>(c));
      machine.add_action(script_fast_ticks,
                         [e = *event](VirtualMachine& m) { m.press_key(e); });
      wait(1.5);
    }
  }
  void shoot_every(double seconds, int count) {
    for (int i = 0; i < count; ++i) {
      machine.add_action(script_fast_ticks, [this](VirtualMachine&) {
        shots.push_back(system.screen.pixels);
      });
      wait(seconds);
    }
  }
  void run() {
    try {
      run_game(game);
    } catch (const ProgramEnded& ended) {
      end = ended;
    }
  }
};

bool key_lit(const Pixels& p) {
  return pixel_of(p, 123, 383) == 5 && pixel_of(p, 170, 398) == 5;
}
bool escape_lit(const Pixels& p) {
  return pixel_of(p, 24, 383) == 5 && pixel_of(p, 47, 398) == 5;
}

// Whether the figure alone stands with its top left corner at x, y (the
// lines under his speech balloon and above the screen frame are compared).
bool figure_at(const Pixels& p, const Image& figure, int x, int y) {
  for (int row = 30; row < figure.height - 8; ++row) {
    for (int column = 0; column < figure.width; ++column) {
      const auto i = static_cast<std::size_t>(row * figure.width + column);
      if (pixel_of(p, x + column, y + row) != figure.pixels[i]) {
        return false;
      }
    }
  }
  return true;
}

class Interlude : public GameDirTest {};

// Won with no mistakes or with five: the figure still stands at his place.
TEST_F(Interlude, AfterAnEarlyWinTheFigureHopsUnderTheHighlight) {
  for (const std::string_view letters : {"krt", "bdfghkrt"}) {
    write_words("KRT\r\n");
    WatchedGame watched(word_path());
    watched.wait(1);
    watched.press(letters);
    watched.shoot_every(0.05, 40);
    watched.run();
    ASSERT_EQ(watched.game.reports.at(0).end, RoundEnd::Won);
    const Image& figure = watched.game.images.figure_image;
    int raised = 0;
    int standing = 0;
    for (const Pixels& shot : watched.shots) {
      ASSERT_EQ(cell_text(shot, 25, 8, 8), " KONEC, ");
      if (key_lit(shot)) {
        EXPECT_FALSE(escape_lit(shot));
        EXPECT_TRUE(figure_at(shot, figure, 285, 212));
        ++raised;
      } else {
        EXPECT_TRUE(figure_at(shot, figure, 285, 220));
        standing += escape_lit(shot) ? 1 : 0;
      }
    }
    EXPECT_GT(raised, 0) << letters;
    EXPECT_GT(standing, 0) << letters;
  }
}

// Lost, or won with six mistakes: the figure has gone to the gallows.
TEST_F(Interlude, AfterTheWalkToTheGallowsOnlyTheHighlightMoves) {
  for (const std::string_view letters : {"bdfghjlm", "bdfghjkrt"}) {
    write_words("KRT\r\n");
    WatchedGame watched(word_path());
    watched.wait(1);
    watched.press(letters);
    watched.shoot_every(0.05, 50);
    watched.run();
    ASSERT_GE(watched.game.round.mistakes, 6);
    ASSERT_FALSE(watched.shots.empty());
    const Pixels& first = watched.shots.front();
    int key_shots = 0;
    int escape_shots = 0;
    for (const Pixels& shot : watched.shots) {
      EXPECT_FALSE(key_lit(shot) && escape_lit(shot));
      key_shots += key_lit(shot) ? 1 : 0;
      escape_shots += escape_lit(shot) ? 1 : 0;
      // Nothing moves where the figure stood, nor on the gallows.
      for (int y = 200; y < 480; y += 5) {
        for (int x = 280; x < 640; x += 5) {
          ASSERT_EQ(pixel_of(shot, x, y), pixel_of(first, x, y))
              << letters << " " << x << "," << y;
        }
      }
    }
    EXPECT_GT(key_shots, 0) << letters;
    EXPECT_GT(escape_shots, 0) << letters;
  }
}

TEST_F(Interlude, FunctionAndCursorKeysStartTheNextRound) {
  for (const char* name : {"F2", "F1", "Left"}) {
    write_words("KRT\r\nTRK\r\n");
    const Replay run = replay(
        "wait 1\nkey k\nwait 1.5\nkey r\nwait 1.5\n"
        "key t\nwait 1.5\nkey " +
        std::string(name) + "\nwait 1.5\n");
    EXPECT_EQ(run.report["rounds_played"], 2) << name;
    EXPECT_EQ(run.report["rounds"][1]["outcome"], "unfinished") << name;
    EXPECT_EQ(cell_text(run.screen(), 2, 30, 13), "P E L O M I R");
  }
}

TEST_F(Interlude, EscCountsOnlyAsTheFirstKeyWaiting) {
  write_words("KRT\r\nTRK\r\n");
  const Replay run = replay(
      "wait 1\nkey k\nwait 1.5\nkey r\nwait 1.5\nkey t\nwait 1.5\n"
      "key x\nkey Esc\nwait 1.5\n");
  EXPECT_EQ(run.report["ended"], false);
  EXPECT_EQ(run.report["rounds_played"], 2);
  EXPECT_EQ(cell_text(run.screen(), 8, 2, 6), "KATERO");
}

}  // namespace
}  // namespace pelomir
