// SPDX-License-Identifier: GPL-2.0-or-later
// The round on its own: the word choice without repeats and without words
// that cannot be finished, the round screen at exact pixels and cells,
// the vowel lock for short words, and the refusal of a word too long.
#include "game/round.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "draw/caron.h"
#include "draw/images.h"
#include "game/game.h"
#include "game/round_layout.h"
#include "platform/virtual/virtual_machine.h"
#include "services/system.h"
#include "support/game_test_support.h"

namespace pelomir {
namespace {

// A game on a virtual machine with its screen open and images prepared,
// and a word list set by the test.
struct Bench {
  VirtualMachine machine;
  System system{machine};
  Game game{system};

  explicit Bench(std::initializer_list<std::string> entries) {
    open_screen(system.screen);
    prepare_images(system.screen, game.images);
    for (const std::string& entry : entries) {
      ++game.words.word_count;
      game.words.entries[static_cast<std::size_t>(game.words.word_count)] =
          entry;
    }
  }
  const Pixels& pixels() const { return system.screen.pixels; }
  void build(const std::string& word) {
    game.round.hidden_word = word;
    built = build_round_screen(game);
  }
  bool built = false;
};

TEST(ChooseWord, SameTextTwiceInTheListIsPlayedOnce) {
  Bench bench({"KRT", "VOL", "KRT"});
  std::multiset<std::string> drawn;
  while (choose_word(bench.game)) {
    drawn.insert(bench.game.round.hidden_word);
    const int index = bench.game.round.word_index;
    EXPECT_EQ(bench.game.words.entries[static_cast<std::size_t>(index)],
              bench.game.round.hidden_word);
    ASSERT_LE(drawn.size(), 3u);
  }
  EXPECT_EQ(drawn, (std::multiset<std::string>{"KRT", "VOL"}));
  EXPECT_EQ(bench.game.played.words.size(), 2u);
}

// Every entry of a short list can come first, the last one too, and the
// draws go on until each has been given.
TEST(ChooseWord, DrawReachesTheLastEntryOfAShortList) {
  Bench bench({"KRT", "VOL", "BRV"});
  std::set<int> first_draws;
  for (int run = 0; run < 60; ++run) {
    bench.system.random_state = static_cast<std::uint32_t>(run * 104729);
    bench.game.played = PlayedWords{};
    ASSERT_TRUE(choose_word(bench.game));
    first_draws.insert(bench.game.round.word_index);
  }
  ASSERT_EQ(first_draws, (std::set<int>{1, 2, 3}));
  bench.game.played = PlayedWords{};
  std::set<int> all_draws;
  while (choose_word(bench.game)) {
    all_draws.insert(bench.game.round.word_index);
  }
  EXPECT_EQ(all_draws, (std::set<int>{1, 2, 3}));
}

TEST(ChooseWord, FirstDrawOfSeedZeroIsTheFirstEntry) {
  Bench bench({"KRT", "VOL", "BRV", "SMRT"});
  bench.system.random_state = 0;  // its first fraction is 0
  ASSERT_TRUE(choose_word(bench.game));
  EXPECT_EQ(bench.game.round.word_index, 1);
  EXPECT_EQ(bench.game.round.hidden_word, "KRT");
}

// Empty entries, blanks only, or characters no key can give would make
// rounds that can only be lost; they keep their numbers but are not
// drawn.
TEST(ChooseWord, NeverDrawsAWordThatCannotBeFinished) {
  Bench bench({"", "   ", "ho", "A\xFF", "A}", "PITNA VODA", "\t"});
  for (int run = 0; run < 20; ++run) {
    bench.system.random_state = static_cast<std::uint32_t>(run * 7919);
    bench.game.played = PlayedWords{};
    ASSERT_TRUE(choose_word(bench.game));
    EXPECT_EQ(bench.game.round.word_index, 6);
    EXPECT_FALSE(choose_word(bench.game));
  }
}

TEST(ChooseWord, OwnWordPlayedBeforeIsNotDrawn) {
  Bench bench({"KRT", "VOL"});
  add_played(bench.game.played, "VOL");
  ASSERT_TRUE(choose_word(bench.game));
  EXPECT_EQ(bench.game.round.hidden_word, "KRT");
  EXPECT_FALSE(choose_word(bench.game));
}

TEST(PlayedWords, TakingBackTheLastKeepsAnEarlierCopy) {
  PlayedWords played;
  add_played(played, "KRT");
  add_played(played, "KRT");
  remove_last_played(played);
  EXPECT_TRUE(was_played(played, "KRT"));
  remove_last_played(played);
  EXPECT_FALSE(was_played(played, "KRT"));
  EXPECT_TRUE(played.words.empty());
}

TEST(RoundScreen, VowelLockFollowsTheWordLength) {
  struct Case {
    std::string word;
    int vowel_lock;
    int letters_left;
  };
  const Case cases[] = {
      {"A", 0, 1},     {"AB", 1, 2},  {"ABC", 2, 3},        {"ABCD", 3, 4},
      {"ABCDE", 4, 5}, {"A B", 2, 2}, {"PITNA VODA", 4, 9}, {"KRT", 2, 3},
  };
  Bench bench({"KRT"});
  for (const Case& c : cases) {
    bench.build(c.word);
    ASSERT_TRUE(bench.built);
    EXPECT_EQ(bench.game.round.vowel_lock, c.vowel_lock) << c.word;
    EXPECT_EQ(bench.game.round.letters_left, c.letters_left) << c.word;
    EXPECT_EQ(bench.game.round.word_length, static_cast<int>(c.word.size()));
    EXPECT_EQ(bench.game.round.mistakes, 0);
    EXPECT_EQ(bench.game.round.letters_entered, 0);
  }
}

TEST(RoundScreen, ShowsHeadingPanelsCountersAndTheFigure) {
  Bench bench({"KRT", "VOL", "PITNA VODA"});
  bench.game.round.word_index = 3;
  bench.build("PITNA VODA");
  ASSERT_TRUE(bench.built);
  const Pixels& p = bench.pixels();

  EXPECT_EQ(cell_text(p, 2, 30, 13), "P E L O M I R");
  EXPECT_EQ(cell_colour(p, 2, 30), 12);
  EXPECT_EQ(cell_text(p, 4, 29, 15), "By  Rosa Vilmec");
  // The red marks over the s and the c: the v's first pixel is (0, 1).
  EXPECT_EQ(pixel_of(p, caron_mark_x(35), caron_mark_y(4) + 1), 12);
  EXPECT_EQ(pixel_of(p, caron_mark_x(43) + 5, caron_mark_y(4)), 12);
  EXPECT_EQ(pixel_of(p, 203, 40), 5);
  EXPECT_EQ(pixel_of(p, 365, 40), 5);

  EXPECT_EQ(cell_text(p, 15, 3, 8), "NAPAKE: ");
  // The numbers stand in every other cell; the cell walls run between.
  std::string numbers;
  for (int column = 12; column <= 26; column += 2) {
    numbers += cell_text(p, 13, column, 1);
  }
  EXPECT_EQ(numbers, "12345678");
  EXPECT_EQ(pixel_of(p, 5, 200), 14);
  EXPECT_EQ(pixel_of(p, 150, 214), 14);
  for (int x = 84; x <= 212; x += 16) {
    EXPECT_EQ(pixel_of(p, x, 230), 14) << x;
  }
  EXPECT_EQ(pixel_of(p, 92, 230), 0);

  EXPECT_EQ(cell_text(p, 13, 2, 9), "  3 besed");
  EXPECT_EQ(cell_colour(p, 13, 4), 1);
  // The bottom of the screen frame runs through row 27.
  EXPECT_EQ(cell_text(p, 27, 50, 4, 12), "   3");
  EXPECT_EQ(cell_colour(p, 27, 53), 1);

  EXPECT_EQ(pixel_of(p, 0, 300), 12);
  EXPECT_EQ(pixel_of(p, 638, 300), 12);
  EXPECT_EQ(pixel_of(p, 320, 432), 12);
  EXPECT_EQ(pixel_of(p, 320, 431), 0);

  // The word panel of a ten-letter word: 16 * 10 + 23 = 183, so at least
  // 296 wide; the inner frame ends at 16 * 10 + 20.
  EXPECT_EQ(pixel_of(p, 296, 140), 5);
  EXPECT_EQ(pixel_of(p, 180, 150), 14);
  EXPECT_EQ(pixel_of(p, 181, 150), 0);
  EXPECT_EQ(cell_text(p, 10, 3, 20), "- - - - -   - - - - ");
  EXPECT_EQ(cell_colour(p, 10, 3), 11);

  EXPECT_EQ(cell_text(p, 29, 20, 27), "<F2> PA VPISES SVOJE GESLO!");
  EXPECT_EQ(cell_colour(p, 29, 20), 11);
  EXPECT_EQ(pixel_of(p, caron_mark_x(31), caron_mark_y(29) + 1), 11);
  EXPECT_EQ(pixel_of(p, caron_mark_x(33), caron_mark_y(29) + 1), 11);

  EXPECT_EQ(cell_text(p, 14, 42, 1), "?");
  EXPECT_EQ(cell_colour(p, 14, 42), 14);
  EXPECT_EQ(pixel_of(p, balloon_tail_x1, balloon_tail_y1), balloon_colour);
  EXPECT_EQ(pixel_of(p, balloon_tail_x2, balloon_tail_y2), balloon_colour);
  const Image& figure = bench.game.images.figure_image;
  // Below the balloon and its tail, which the figure is stamped over.
  for (int y = 21; y < figure.height; y += 7) {
    for (int x = 0; x < figure.width; x += 3) {
      EXPECT_EQ(pixel_of(p, figure_home_x + x, figure_home_y + y),
                figure.pixels[static_cast<std::size_t>(y * figure.width + x)]);
    }
  }
}

TEST(RoundScreen, WordOf39FitsAndWordOf40IsRefusedWithItsTone) {
  Bench bench({"KRT"});
  const std::string longest(39, 'B');
  bench.build(longest);
  ASSERT_TRUE(bench.built);
  EXPECT_EQ(cell_text(bench.pixels(), 10, 79, 1), "-");
  EXPECT_TRUE(bench.machine.notes().empty());

  bench.game.round.mistakes = 6;  // left by the round before
  bench.build(std::string(40, 'B'));
  EXPECT_FALSE(bench.built);
  ASSERT_EQ(bench.machine.notes().size(), 1u);
  EXPECT_EQ(bench.machine.notes()[0].divisor, too_long_divisor);
  EXPECT_EQ(bench.game.round.mistakes, 6);
  // Refused after the frames: no panel, no figure.
  EXPECT_EQ(pixel_of(bench.pixels(), 320, 432), 12);
  EXPECT_EQ(pixel_of(bench.pixels(), 2, 140), 0);
  EXPECT_EQ(cell_text(bench.pixels(), 10, 3, 1), " ");
}

}  // namespace
}  // namespace pelomir
