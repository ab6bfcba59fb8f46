// SPDX-License-Identifier: GPL-2.0-or-later
// The caron marks over text cells and the rule for showing a letter of a
// word: where the mark lands, that the stamp replaces its whole rectangle
// and nothing else, and which letters get one.
#include "draw/caron.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "draw/images.h"
#include "draw/screen.h"
#include "draw/text.h"
#include "support/glyphs.h"

namespace pelomir {
namespace {

constexpr int mark_width = 6;
constexpr int mark_height = 4;

class CaronMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    open_screen(screen);
    prepare_images(screen, images);
  }

  // True when the 6x4 rectangle at (x, y) holds exactly `mark`.
  bool mark_at(int x, int y, const Image& mark) const {
    for (int j = 0; j < mark_height; ++j) {
      for (int i = 0; i < mark_width; ++i) {
        if (pixel_at(screen, x + i, y + j) !=
            mark.pixels[static_cast<std::size_t>(j * mark_width + i)]) {
          return false;
        }
      }
    }
    return true;
  }

  GraphicsScreen screen;
  ImageBank images;
};

TEST(CaronPosition, MarkSitsOverTheTopOfTheCell) {
  struct Case {
    int row;
    int column;
    int x;
    int y;
  };
  const Case cases[] = {
      {20, 26, 201, 302},  // the lost word's sixth cell
      {1, 1, 1, 0},        // stays inside the first row
      {2, 1, 1, 14},       // the first row that reaches into the one above
      {8, 20, 153, 110},   // the letter prompt's echo
      {30, 80, 633, 462},  // the last cell of the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(caron_mark_x(c.column), c.x) << c.row << "," << c.column;
    EXPECT_EQ(caron_mark_y(c.row), c.y) << c.row << "," << c.column;
  }
}

TEST_F(CaronMarks, StampsLandWhereTheCellSays) {
  stamp_caron_cyan(screen, images, 20, 26);
  EXPECT_TRUE(mark_at(201, 302, images.caron_cyan));
  stamp_caron_cyan(screen, images, 1, 1);
  EXPECT_TRUE(mark_at(1, 0, images.caron_cyan));
  stamp_caron_red(screen, images, 4, 35);
  EXPECT_TRUE(mark_at(273, 46, images.caron_red));
  // Its left arm starts one pixel into the cell.
  EXPECT_EQ(pixel_at(screen, 273, 47), 12);
  EXPECT_EQ(pixel_at(screen, 272, 47), 0);
}

TEST_F(CaronMarks, StampReplacesItsRectangleAndEraseLeavesTheRestAlone) {
  // A grey background shows what the stamp and the erase touch.
  fill_box(screen, 190, 290, 220, 320, 7);
  stamp_caron_cyan(screen, images, 20, 26);
  EXPECT_TRUE(mark_at(201, 302, images.caron_cyan));

  erase_caron(screen, images, 20, 26);
  for (int y = 290; y <= 320; ++y) {
    for (int x = 190; x <= 220; ++x) {
      const bool in_mark =
          x >= 201 && x < 201 + mark_width && y >= 302 && y < 302 + mark_height;
      ASSERT_EQ(pixel_at(screen, x, y), in_mark ? 0 : 7)
          << "at " << x << "," << y;
    }
  }
}

// The cell at row, column holds `capital` in `colour`, glyph lines from
// `first_line` down.
void expect_glyph(const GraphicsScreen& screen, int row, int column,
                  char capital, int colour, int first_line) {
  ASSERT_TRUE(cell_shows(screen, row, column,
                         static_cast<std::uint8_t>(capital), colour,
                         first_line))
      << capital << " at row " << row << ", column " << column;
}

TEST_F(CaronMarks, WordLetterIsItsCapitalWithAMarkOnlyForCarons) {
  struct Case {
    char letter;
    char shown;
    bool marked;
  };
  const Case cases[] = {
      {'c', 'C', true},  {'s', 'S', true},  {'z', 'Z', true},
      {'C', 'C', false}, {'S', 'S', false}, {'Z', 'Z', false},
      {'a', 'A', false}, {'K', 'K', false}, {' ', ' ', false},
      {'-', '-', false},
  };
  set_text_colour(screen, 11);
  int column = 2;
  for (const Case& c : cases) {
    show_word_letter(screen, images, 10, column, c.letter);
    // The mark covers the cell's top two lines; the glyph shows below.
    expect_glyph(screen, 10, column, c.shown, 11, 2);
    EXPECT_EQ(
        mark_at(caron_mark_x(column), caron_mark_y(10), images.caron_cyan),
        c.marked)
        << c.letter;
    column += 2;
  }
}

TEST_F(CaronMarks, MarkOverALetterSurvivesBecauseTheLetterComesFirst) {
  set_text_colour(screen, 11);
  show_word_letter(screen, images, 8, 20, 's');
  // The lower half of the v lies inside the cell that was just printed.
  EXPECT_EQ(pixel_at(screen, 154, 112), 11);
  EXPECT_EQ(pixel_at(screen, 155, 113), 11);
  EXPECT_EQ(pixel_at(screen, 156, 112), 11);
}

}  // namespace
}  // namespace pelomir
