// SPDX-License-Identifier: GPL-2.0-or-later
// The gallows stages on a round screen: where each piece is drawn and in
// which colours, that the walk is shown frame by frame and leaves one
// figure under the beam, the trapdoor tone and the lost word with its
// frame and marks.
#include "game/gallows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "draw/caron.h"
#include "draw/images.h"
#include "draw/screen.h"
#include "draw/text.h"
#include "game/round_layout.h"
#include "platform/virtual/virtual_machine.h"
#include "replay/screenshot.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/glyphs.h"

namespace pelomir {
namespace {

constexpr std::uint64_t ten_seconds_fast_ticks = 5826;

// Colours of the two patterns by x mod 8, on even and on odd lines.
constexpr int ground_even[8] = {0, 14, 0, 4, 12, 8, 10, 10};
constexpr int ground_odd[8] = {0, 1, 0, 0, 1, 0, 0, 1};
constexpr int plank_even[8] = {0, 12, 0, 4, 8, 12, 8, 14};
constexpr int plank_odd[8] = {0, 7, 0, 7, 4, 0, 0, 0};

int pattern_colour(const int (&even)[8], const int (&odd)[8], int x, int y) {
  return (y % 2 == 0) ? even[x % 8] : odd[x % 8];
}

// Where the white shoes start inside FigureImage.
constexpr int shoe_x = 21;
constexpr int shoe_y = 198;

// The top-left corner of the figure stamped in xor over `base`, found by
// his white shoes.
std::pair<int, int> figure_corner(const Pixels& pixels, const Pixels& base) {
  int min_x = screen_width;
  int min_y = screen_height;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const auto i = static_cast<std::size_t>(y * screen_width + x);
      if ((pixels[i] ^ base[i]) == 15) {
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
      }
    }
  }
  return {min_x - shoe_x, min_y - shoe_y};
}

class GallowsStages : public ::testing::Test {
 protected:
  GallowsStages() : sys(vm) {}

  void SetUp() override {
    vm.set_time_limit(ten_seconds_fast_ticks);
    open_screen(sys.screen);
    prepare_images(sys.screen, images);
    round.hidden_word = "cASzI";
    round.word_length = 5;
  }

  // The little man in the middle of the round screen with his balloon.
  void draw_round_figure() {
    GraphicsScreen& screen = sys.screen;
    put_image(screen, 285, 220, images.figure_image, PutMode::Xor);
    set_text_colour(screen, 4);
    locate(screen, 14, 42);
    print_text(screen, "?");
    draw_ellipse(screen, balloon_x, balloon_y, balloon_radius, balloon_colour,
                 std::nullopt, balloon_aspect);
    draw_line(screen, balloon_tail_x1, balloon_tail_y1, balloon_tail_x2,
              balloon_tail_y2, balloon_colour);
  }

  void draw_stages(int first, int last) {
    for (int k = first; k <= last; ++k) {
      draw_gallows_stage(sys, images, round, k);
    }
  }

  int at(int x, int y) const { return pixel_at(sys.screen, x, y); }

  void write_picture(const std::string& name) const {
    const std::filesystem::path dir = PELOMIR_TEST_OUTPUT;
    std::filesystem::create_directories(dir);
    EXPECT_EQ(write_screen_png(sys.screen.pixels, (dir / name).string()), "");
  }

  VirtualMachine vm{0};
  System sys;
  ImageBank images;
  RoundState round;
};

TEST_F(GallowsStages, GroundFillsTheBoxAndTheTriangleWithEarth) {
  draw_gallows_ground(sys.screen);
  // Inside the box.
  for (int y = 368; y <= 429; ++y) {
    for (int x = 411; x <= 499; ++x) {
      ASSERT_EQ(at(x, y), pattern_colour(ground_even, ground_odd, x, y))
          << "box at " << x << "," << y;
    }
  }
  // Inside the triangle left of the box, on one even and one odd line.
  for (const int y : {420, 421}) {
    for (int x = 372; x <= 409; ++x) {
      ASSERT_EQ(at(x, y), pattern_colour(ground_even, ground_odd, x, y))
          << "triangle at " << x << "," << y;
    }
  }
  // The two regions are kept apart by the box's grey left side.
  for (int y = 367; y <= 430; ++y) {
    ASSERT_EQ(at(410, y), 8) << y;
  }
  // Nothing outside the mound.
  EXPECT_EQ(at(365, 380), 0);
  EXPECT_EQ(at(501, 400), 0);
  EXPECT_EQ(at(450, 431), 0);
}

TEST_F(GallowsStages, StageOneLaysThePlankOverTheTopOfTheGround) {
  draw_stages(1, 1);
  for (int y = 348; y <= 369; ++y) {
    for (int x = 411; x <= 638; ++x) {
      ASSERT_EQ(at(x, y), pattern_colour(plank_even, plank_odd, x, y))
          << "plank at " << x << "," << y;
    }
  }
  for (int x = 410; x <= 639; ++x) {
    ASSERT_EQ(at(x, 347), 6);
    ASSERT_EQ(at(x, 370), 6);
  }
  EXPECT_EQ(at(450, 371), pattern_colour(ground_even, ground_odd, 450, 371));
  write_picture("gallows_stage_1.png");
}

TEST_F(GallowsStages, PostAndBeam) {
  draw_stages(1, 2);
  EXPECT_EQ(at(440, 100), 6);
  EXPECT_EQ(at(460, 346), 6);
  EXPECT_EQ(at(450, 200), 6);
  EXPECT_EQ(at(439, 200), 0);
  EXPECT_EQ(at(461, 200), 0);
  EXPECT_EQ(at(450, 99), 0);
  write_picture("gallows_stage_2.png");

  draw_stages(3, 4);
  EXPECT_EQ(at(500, 90), 6);
  EXPECT_EQ(at(570, 99), 6);
  EXPECT_EQ(at(571, 90), 0);
  // The black mitre where beam and post meet.
  EXPECT_EQ(at(440, 80), 0);
  EXPECT_EQ(at(450, 90), 0);
  EXPECT_EQ(at(460, 100), 0);
  EXPECT_EQ(at(445, 90), 6);
  write_picture("gallows_stage_4.png");
}

TEST_F(GallowsStages, PostFootStaysInsideItsRectangleWithBlackSeams) {
  draw_stages(1, 2);
  const Pixels before = sys.screen.pixels;
  draw_stages(3, 3);
  int changed = 0;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const auto i = static_cast<std::size_t>(y * screen_width + x);
      if (sys.screen.pixels[i] != before[i]) {
        ++changed;
        ASSERT_TRUE(x >= 424 && x <= 478 && y >= 310 && y <= 348)
            << "changed at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(changed, 0);
  for (int y = 310; y <= 348; ++y) {
    EXPECT_EQ(at(440, y), 0) << y;
    EXPECT_EQ(at(460, y), 0) << y;
  }
  EXPECT_EQ(at(430, 340), 6);
  EXPECT_EQ(at(470, 340), 6);
  EXPECT_EQ(at(450, 330), 6);
  write_picture("gallows_stage_3.png");
}

TEST_F(GallowsStages, BraceFillsBetweenItsLinesOnly) {
  draw_stages(1, 5);
  EXPECT_EQ(at(465, 165), 6);
  EXPECT_EQ(at(480, 140), 6);
  EXPECT_EQ(at(495, 115), 6);
  // Above the upper line and below the lower one it stays black.
  EXPECT_EQ(at(480, 120), 0);
  EXPECT_EQ(at(480, 160), 0);
  // The seams against post and beam.
  for (int y = 150; y <= 180; ++y) {
    EXPECT_EQ(at(461, y), 0) << y;
  }
  for (int x = 505; x <= 520; ++x) {
    EXPECT_EQ(at(x, 100), 0) << x;
  }
  write_picture("gallows_stage_5.png");
}

TEST_F(GallowsStages, WalkShowsEveryFrameAndLeavesOneFigureUnderTheBeam) {
  draw_stages(1, 5);
  const Pixels gallows = sys.screen.pixels;
  Pixels expected = gallows;
  {
    GraphicsScreen only_gallows;
    only_gallows.pixels = gallows;
    put_image(only_gallows, 512, 136, images.figure_image, PutMode::Xor);
    expected = only_gallows.pixels;
  }
  draw_round_figure();

  // Every fast tick the presented picture is looked at.
  std::set<std::pair<int, int>> seen;
  const std::uint64_t start = vm.now_fast_ticks();
  for (std::uint64_t t = 1; t <= 1000; ++t) {
    vm.add_action(start + t, [&seen, &gallows](VirtualMachine& m) {
      seen.insert(figure_corner(m.screen(), gallows));
    });
  }
  const std::uint64_t presents_before = vm.present_count();
  draw_gallows_stage(sys, images, round, 6);
  const double walk_seconds =
      static_cast<double>(vm.now_fast_ticks() - start) / fast_ticks_per_second;

  std::set<std::pair<int, int>> frames;
  int y = 220;
  for (int x = 293; x <= 509; x += 8) {
    y = y > 136 ? y - 4 : 136;
    frames.insert({x, y});
  }
  ASSERT_EQ(frames.size(), 28u);
  EXPECT_EQ(seen, frames);
  EXPECT_GE(vm.present_count() - presents_before, 28u);
  EXPECT_NEAR(walk_seconds, 0.56, 0.03);

  // The frames and the balloon leave no trace.
  EXPECT_EQ(sys.screen.pixels, expected);
  write_picture("gallows_stage_6.png");
}

TEST_F(GallowsStages, RopeHangsFromTheBeamToTheNoose) {
  draw_round_figure();
  draw_stages(1, 7);
  for (int y = 79; y <= 154; ++y) {
    EXPECT_EQ(at(547, y), 14) << y;
    EXPECT_EQ(at(548, y), 14) << y;
  }
  for (int y = 79; y <= 101; ++y) {
    EXPECT_EQ(at(544, y), 14) << y;
    EXPECT_EQ(at(542, y), 14) << y;
    EXPECT_NE(at(543, y), 14) << y;
  }
  for (int y = 192; y <= 194; ++y) {
    for (int x = 546; x <= 555; ++x) {
      EXPECT_EQ(at(x, y), 14) << x << "," << y;
    }
  }
  EXPECT_NE(at(547, 155), 14);
  write_picture("gallows_stage_7.png");
}

// Checks the lost-word line for `round`: the glyphs of row 20, the marks
// over exactly the caron letters, and the red frame.
void expect_lost_word(const GraphicsScreen& screen, const ImageBank& images,
                      const RoundState& round) {
  // Row 20, below the two lines a caron mark may cover.
  const auto glyph_matches = [&](int column, char capital, int colour) {
    return cell_shows(screen, 20, column, static_cast<std::uint8_t>(capital),
                      colour, 2);
  };
  const auto marked = [&](int column) {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 6; ++i) {
        if (pixel_at(screen, caron_mark_x(column) + i, caron_mark_y(20) + j) !=
            images.caron_cyan.pixels[static_cast<std::size_t>(j * 6 + i)]) {
          return false;
        }
      }
    }
    return true;
  };
  const std::string message = "NISI UGANIL BESEDE ";
  for (std::size_t i = 0; i < message.size(); ++i) {
    EXPECT_TRUE(glyph_matches(3 + static_cast<int>(i), message[i], 12))
        << "message character " << i;
  }
  for (int i = 1; i <= round.word_length; ++i) {
    const char letter = round.hidden_word[static_cast<std::size_t>(i - 1)];
    EXPECT_TRUE(glyph_matches(21 + i, letter_capital(letter), 11))
        << "letter " << i;
    EXPECT_EQ(marked(21 + i), is_caron_letter(letter)) << "letter " << i;
  }
  const int right = 195 + 8 * round.word_length;
  for (int x = 5; x <= right; ++x) {
    EXPECT_EQ(pixel_at(screen, x, 292), 4) << x;
    EXPECT_EQ(pixel_at(screen, x, 332), 4) << x;
  }
  for (int y = 292; y <= 332; ++y) {
    EXPECT_EQ(pixel_at(screen, 5, y), 4) << y;
    EXPECT_EQ(pixel_at(screen, right, y), 4) << y;
  }
  EXPECT_NE(pixel_at(screen, 4, 292), 4);
  EXPECT_NE(pixel_at(screen, right + 1, 292), 4);
}

TEST_F(GallowsStages, LostWordShowsCapitalsWithMarksOnlyOverCarons) {
  const struct {
    const char* word;
  } cases[] = {{"cASzI"}, {"KOSILO"}, {"sOcIVJE"}, {"A B"}, {"zzz"}};
  for (const auto& c : cases) {
    clear_screen(sys.screen);
    round.hidden_word = c.word;
    round.word_length = static_cast<int>(round.hidden_word.size());
    show_lost_word(sys.screen, images, round);
    SCOPED_TRACE(c.word);
    expect_lost_word(sys.screen, images, round);
  }
}

TEST_F(GallowsStages, HangingDropsTheFigureWithAThudAndShowsTheWord) {
  draw_round_figure();
  draw_stages(1, 7);
  const std::size_t notes_before = vm.notes().size();
  const std::uint64_t queued_at = vm.now_fast_ticks();
  draw_gallows_stage(sys, images, round, 8);
  // Let the speaker take the note.
  idle(sys, vm.now_fast_ticks() + 200);

  ASSERT_EQ(vm.notes().size(), notes_before + 1);
  const Note& thud = vm.notes().back();
  EXPECT_EQ(thud.divisor, 26515);
  EXPECT_EQ(thud.tone_fast_ticks, 64u);
  EXPECT_EQ(thud.gap_fast_ticks, 0u);
  EXPECT_GE(thud.start_fast_tick, queued_at);
  EXPECT_LE(thud.start_fast_tick, queued_at + 32);

  // He hangs 30 pixels lower; above him only the rope is left.
  EXPECT_EQ(figure_corner(sys.screen.pixels, Pixels{}),
            std::make_pair(512, 166));
  for (int y = 136; y <= 165; ++y) {
    for (int x = 512; x <= 589; ++x) {
      const int rope = (x == 547 || x == 548) ? 14 : 0;
      ASSERT_EQ(at(x, y), rope) << x << "," << y;
    }
  }
  for (int y = 79; y <= 184; ++y) {
    EXPECT_EQ(at(547, y), 14) << y;
    EXPECT_EQ(at(548, y), 14) << y;
  }
  // The plank is open under him and whole either side.
  EXPECT_EQ(at(505, 360), 0);
  EXPECT_EQ(at(620, 360), 0);
  EXPECT_EQ(at(495, 360), pattern_colour(plank_even, plank_odd, 495, 360));
  EXPECT_EQ(at(630, 361), pattern_colour(plank_even, plank_odd, 630, 361));
  // The fallen trapdoor.
  for (int x = 500; x <= 625; ++x) {
    EXPECT_EQ(at(x, 410), 6) << x;
    EXPECT_EQ(at(x, 428), 6) << x;
  }
  for (const int y : {420, 421}) {
    for (int x = 501; x <= 624; ++x) {
      EXPECT_EQ(at(x, y), pattern_colour(plank_even, plank_odd, x, y))
          << x << "," << y;
    }
  }
  expect_lost_word(sys.screen, images, round);
  write_picture("gallows_stage_8.png");
}

TEST_F(GallowsStages, OtherCountsDrawNothing) {
  draw_round_figure();
  draw_stages(1, 3);
  const Pixels before = sys.screen.pixels;
  const std::uint64_t time_before = vm.now_fast_ticks();
  for (const int k : {0, -1, 9, 100}) {
    draw_gallows_stage(sys, images, round, k);
    EXPECT_EQ(sys.screen.pixels, before) << k;
  }
  EXPECT_EQ(vm.now_fast_ticks(), time_before);
  EXPECT_TRUE(vm.notes().empty());
}

}  // namespace
}  // namespace pelomir
