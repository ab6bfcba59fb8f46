// SPDX-License-Identifier: GPL-2.0-or-later
// The images prepared at start: what each holds, pixel by pixel, and that
// the screen is left black with the text set up as the game expects.
#include "draw/images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "draw/screen.h"
#include "replay/screenshot.h"
#include "support/glyphs.h"

namespace pelomir {
namespace {

// Checks the prepared images in two ways: by reading their stored pixels directly, and by stamping
// them on the screen and reading that back. The fixture gives each test a newly opened screen and
// a newly prepared bank. Pixels lie row by row, one byte each, so x 2, y 1 in an image 6 wide is
// element 8; the reader checks no bounds, and its callers must stay within the width and height.
// The figure's tests stamp it in Xor on black, where the screen then shows the image's own
// colours.
std::uint8_t image_pixel(const Image& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

// GoogleTest builds a new fixture object for each test, so a figure left on the screen by one test
// cannot cancel or tint the stamp of the next.
class PreparedImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: opening resets the screen and its text colour, so doing it after the
    // preparation would wipe out the state that the first test looks at.
    open_screen(screen);
    prepare_images(screen, images);
  }
  GraphicsScreen screen;
  ImageBank images;
};

TEST_F(PreparedImages, LeavesTheScreenBlackAndTheTextReady) {
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      // ASSERT stops at the first wrong pixel; EXPECT could print a message for each of the 640 x
      // 480.
      ASSERT_EQ(pixel_at(screen, x, y), 0) << "at " << x << "," << y;
    }
  }
  // Opening alone leaves the text colour at 15, so 14 proves that the preparation set it.
  EXPECT_EQ(screen.cursor.colour, 14);
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
}

TEST_F(PreparedImages, EachImageHasItsSize) {
  struct Case {
    const char* name;
    const Image* image;
    int width;
    int height;
  };
  const Case cases[] = {
      {"CaronBlank", &images.caron_blank, 6, 4},
      {"CaronCyan", &images.caron_cyan, 6, 4},
      {"CaronRed", &images.caron_red, 6, 4},
      {"QuestionRed", &images.question_red, 8, 14},
      {"QuestionYellow", &images.question_yellow, 8, 14},
      {"HighlightBlock", &images.highlight_block, 24, 16},
      {"FigureImage", &images.figure_image, 78, 210},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.image->width, c.width) << c.name;
    EXPECT_EQ(c.image->height, c.height) << c.name;
    // The pixel count must match the two sizes, or the index in image_pixel could run past the
    // end. For the figure that is 78 * 210 = 16380.
    EXPECT_EQ(c.image->pixels.size(),
              static_cast<std::size_t>(c.width * c.height))
        << c.name;
  }
}

TEST_F(PreparedImages, CaronMarksAreOneVInTwoColoursAndABlank) {
  // The v: left arm two steps down, right arm three steps up.
  const bool in_mark[4][6] = {
      {false, false, false, false, false, true},
      {true, false, false, false, true, false},
      {false, true, false, true, false, false},
      {false, false, true, false, false, false},
  };
  // The table is indexed row first: in_mark[0][5] is the tip of the right arm at x 5, y 0. Both
  // coloured marks must be lit at the same places and 0 elsewhere.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(image_pixel(images.caron_blank, x, y), 0);
      EXPECT_EQ(image_pixel(images.caron_cyan, x, y), in_mark[y][x] ? 11 : 0)
          << x << "," << y;
      EXPECT_EQ(image_pixel(images.caron_red, x, y), in_mark[y][x] ? 12 : 0)
          << x << "," << y;
    }
  }
}

TEST_F(PreparedImages, QuestionMarksAreTheGlyphWithoutItsEdgeLines) {
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Image row 0 is compared with glyph row 1 and image row 13 with glyph row 14, hence the y +
      // 1.
      const bool on = glyph_bit('?', y + 1, x);
      EXPECT_EQ(image_pixel(images.question_red, x, y), on ? 4 : 0)
          << x << "," << y;
      EXPECT_EQ(image_pixel(images.question_yellow, x, y), on ? 14 : 0)
          << x << "," << y;
    }
  }
}

TEST_F(PreparedImages, HighlightBlockIsSolidMagenta) {
  // This loop would also pass on an empty image; the size test rules that out by asking for 24 *
  // 16 = 384 pixels.
  for (const std::uint8_t pixel : images.highlight_block.pixels) {
    ASSERT_EQ(pixel, 5);
  }
}

TEST_F(PreparedImages, FigureStampedInXorShowsHimAndStampedAgainClears) {
  // On black, Xor leaves the image's colour as it is: 0 ^ 14 = 14.
  put_image(screen, 62, 167, images.figure_image, PutMode::Xor);
  for (int y = 0; y < images.figure_image.height; ++y) {
    for (int x = 0; x < images.figure_image.width; ++x) {
      ASSERT_EQ(pixel_at(screen, 62 + x, 167 + y),
                image_pixel(images.figure_image, x, y));
    }
  }
  // Both corners belong to the captured area: 139 - 62 + 1 = 78 columns and 376 - 167 + 1 = 210
  // rows, the figure's size.
  const Image again = capture_image(screen, 62, 167, 139, 376);
  EXPECT_EQ(again.pixels, images.figure_image.pixels);

  // The second stamp meets its own colours, and 14 ^ 14 = 0. The whole screen is read afterwards,
  // so a pixel left outside the rectangle fails too.
  put_image(screen, 62, 167, images.figure_image, PutMode::Xor);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      ASSERT_EQ(pixel_at(screen, x, y), 0) << "at " << x << "," << y;
    }
  }
}

// Points of the little man in the coordinates he was drawn in, with the
// colour the drawing leaves there.
TEST_F(PreparedImages, FigureHasThePiecesOfTheLittleMan) {
  struct Case {
    const char* piece;
    int x;
    int y;
    int colour;
  };
  const Case cases[] = {
      {"hair stroke over the top of the head", 101, 182, 8},
      {"face inside the head outline", 100, 195, 0},
      {"pupil of the left eye", 96, 200, 11},
      {"mouth line", 100, 213, 12},
      {"blue shirt, left of the front", 90, 260, 1},
      {"blue shirt, right of the front", 110, 260, 1},
      {"blue shirt, upper right", 116, 240, 1},
      {"shirt front", 100, 250, 8},
      {"top button", 101, 245, 14},
      {"belt", 80, 276, 11},
      {"belt, right of the buckle", 120, 277, 11},
      {"buckle", 100, 276, 14},
      {"buckle frame", 96, 273, 5},
      {"trousers, magenta dot", 100, 290, 5},
      {"trousers, grey dot", 97, 290, 7},
      {"trousers, between the dots", 98, 290, 0},
      {"gap between the legs", 100, 340, 0},
      {"left shoe", 85, 367, 15},
      {"right shoe", 110, 368, 15},
      {"left sole", 75, 373, 8},
      {"right sole", 124, 376, 8},
      {"top-left corner of his rectangle", 62, 167, 0},
  };
  // Stamped with its corner at (62, 167), the figure can be checked in the table's coordinates
  // without converting them. The belt at (80, 276), for example, is column 18, row 109 of the
  // image.
  put_image(screen, 62, 167, images.figure_image, PutMode::Xor);
  for (const Case& c : cases) {
    EXPECT_EQ(pixel_at(screen, c.x, c.y), c.colour) << c.piece;
  }
}

// A picture of the little man for people working on him.
TEST_F(PreparedImages, WritesAPictureOfTheFigure) {
  put_image(screen, 62, 167, images.figure_image, PutMode::Xor);
  const std::filesystem::path dir = PELOMIR_TEST_OUTPUT;
  // Missing parent directories are made as well, and a directory that already exists is no error,
  // so the test can be run again.
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "figure.png").string();
  ASSERT_EQ(write_screen_png(screen.pixels, path), "");
  const auto back = read_screen_png(path);
  // Must be an ASSERT: dereferencing an empty optional below would be undefined behaviour.
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, screen.pixels);
}

}  // namespace
}  // namespace pelomir
