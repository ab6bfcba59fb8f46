// SPDX-License-Identifier: GPL-2.0-or-later
// Text output checked on the pixels: glyphs in their cells, the cursor and
// its pending wrap at the bottom-right cell, the fit rule, line ends,
// scrolling, and the numbers and masks as they land on the screen.
#include "draw/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/program_end.h"
#include "support/glyphs.h"
#include "support/test_support.h"

namespace pelomir {
namespace {

// A failure names the first cell that differs.
::testing::AssertionResult shows_text(const GraphicsScreen& screen, int row,
                                      int column, const std::string& text,
                                      std::uint8_t colour = 15) {
  // Columns just count up from the start, with no wrap, so a text spread over two rows has to be
  // checked in two calls.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    // The cast keeps bytes from 0x80 up as codes 128 to 255 where char is signed; they would be
    // negative otherwise.
    if (!cell_shows(screen, row, c, static_cast<std::uint8_t>(text[i]),
                    colour)) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << c << " does not show '"
             << text[i] << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

bool row_is_black(const GraphicsScreen& screen, int row) {
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if (pixel_at(screen, x, y) != 0) {
        return false;
      }
    }
  }
  return true;
}

// No test opens the screen first: they rely on a default GraphicsScreen being black, with the
// cursor at row 1, column 1 and text colour 15.
class Text : public ::testing::Test {
 protected:
  // Column 0 is a state, not a place: on row 30 it means the last cell was filled and the scroll
  // is still owed.
  void expect_cursor(int row, int column) {
    EXPECT_EQ(screen.cursor.row, row);
    EXPECT_EQ(screen.cursor.column, column);
  }

  GraphicsScreen screen;
};

TEST_F(Text, GlyphPixelsTakeTheTextColourOnBlack) {
  set_text_colour(screen, 4);
  locate(screen, 1, 1);
  print_text(screen, "?");
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Compared bit by bit with the font, so this test does not depend on cell_shows being right;
      // the later tests do.
      const bool set = glyph_bit(0x3F, y, x);
      EXPECT_EQ(pixel_at(screen, x, y), set ? 4 : 0) << x << "," << y;
    }
  }
  // The glyph really has pixels, and the neighbour cells stay untouched.
  EXPECT_TRUE(cell_shows(screen, 1, 1, '?', 4));
  EXPECT_FALSE(cell_shows(screen, 1, 1, ' ', 4));
  EXPECT_TRUE(row_is_black(screen, 2));
  EXPECT_TRUE(cell_shows(screen, 1, 2, ' ', 4));
  expect_cursor(1, 2);
  EXPECT_TRUE(screen.changed);
}

TEST_F(Text, CellsSitOnTheirRowAndColumn) {
  set_text_colour(screen, 14);
  locate(screen, 30, 80);
  print_text(screen, "A");
  EXPECT_TRUE(cell_shows(screen, 30, 80, 'A', 14));
  locate(screen, 17, 33);
  print_text(screen, "W");
  for (int y = 16 * 16; y < 17 * 16; ++y) {
    for (int x = 32 * 8; x < 33 * 8; ++x) {
      const bool set = glyph_bit('W', y - 256, x - 256);
      EXPECT_EQ(pixel_at(screen, x, y), set ? 14 : 0) << x << "," << y;
    }
  }
}

TEST_F(Text, ControlBytesAreDrawnAsGlyphs) {
  // The braces build the string from single characters, so the zero byte is kept; a plain literal
  // would end there. Seven bytes move the cursor to column 8.
  const std::string bytes = {'\r', '\n', '\t', '\a', '\0', '\xFE', 'x'};
  print_text(screen, bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_TRUE(cell_shows(screen, 1, static_cast<int>(i) + 1,
                           static_cast<std::uint8_t>(bytes[i]), 15))
        << i;
  }
  expect_cursor(1, 8);
}

TEST_F(Text, ABlankOverAGraphicLeavesABlackCell) {
  // The block covers text rows 3 and 4 over columns 1 to 5, so the blank has graphics on both
  // sides and below it.
  for (int y = 32; y < 64; ++y) {
    for (int x = 0; x < 40; ++x) {
      screen.pixels[y * screen_width + x] = 5;
    }
  }
  locate(screen, 3, 2);
  print_text(screen, " ");
  for (int y = 32; y < 48; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in_cell = x >= 8 && x < 16;
      EXPECT_EQ(pixel_at(screen, x, y), in_cell ? 0 : 5) << x << "," << y;
    }
  }
  EXPECT_EQ(pixel_at(screen, 8, 48), 5);
}

TEST_F(Text, EndingInColumn80MovesToTheNextRow) {
  // Ten characters from column 71 end exactly in column 80. Above the bottom row the cursor wraps
  // at once, with nothing left pending.
  locate(screen, 5, 71);
  print_text(screen, "0123456789");
  EXPECT_TRUE(shows_text(screen, 5, 71, "0123456789"));
  expect_cursor(6, 1);
  // The line end then leaves an empty row.
  end_line(screen);
  expect_cursor(7, 1);
  EXPECT_TRUE(row_is_black(screen, 6));
}

TEST_F(Text, EndingInTheLastCellLeavesTheScrollPending) {
  locate(screen, 1, 1);
  print_text(screen, "TOP");
  locate(screen, 30, 71);
  print_text(screen, "0123456789");
  // The last cell is filled but nothing has moved yet, which is why TOP can still be read in row
  // 1.
  expect_cursor(30, 0);
  EXPECT_TRUE(shows_text(screen, 1, 1, "TOP"));
  EXPECT_TRUE(shows_text(screen, 30, 71, "0123456789"));

  // The next output scrolls first.
  print_text(screen, "X");
  EXPECT_TRUE(shows_text(screen, 29, 71, "0123456789"));
  EXPECT_TRUE(shows_text(screen, 30, 1, "X"));
  EXPECT_TRUE(shows_text(screen, 30, 2, std::string(79, ' ')));
  EXPECT_TRUE(row_is_black(screen, 1));
  expect_cursor(30, 2);
}

TEST_F(Text, LocateCancelsAPendingScroll) {
  locate(screen, 30, 75);
  print_text(screen, "ABCDEF");
  expect_cursor(30, 0);
  // Placing the cursor replaces the pending column 0, so the next print has no scroll to catch up
  // on and row 30 stays put.
  locate(screen, 10, 1);
  print_text(screen, "X");
  EXPECT_TRUE(shows_text(screen, 30, 75, "ABCDEF"));
  EXPECT_TRUE(shows_text(screen, 10, 1, "X"));
  expect_cursor(10, 2);
}

TEST_F(Text, LineEndAfterAPendingScrollScrollsTwice) {
  locate(screen, 30, 75);
  print_text(screen, "ABCDEF");
  // The owed scroll takes the text to row 29 and the line end's own scroll takes it to row 28.
  end_line(screen);
  EXPECT_TRUE(shows_text(screen, 28, 75, "ABCDEF"));
  EXPECT_TRUE(row_is_black(screen, 29));
  EXPECT_TRUE(row_is_black(screen, 30));
  expect_cursor(30, 1);
}

TEST_F(Text, LineEndOnTheBottomRowScrolls) {
  locate(screen, 30, 1);
  print_text(screen, "LAST");
  end_line(screen);
  EXPECT_TRUE(shows_text(screen, 29, 1, "LAST"));
  EXPECT_TRUE(row_is_black(screen, 30));
  expect_cursor(30, 1);

  // Away from the bottom row a line end just moves the cursor to column 1 of the next row.
  locate(screen, 12, 40);
  end_line(screen);
  expect_cursor(13, 1);
}

TEST_F(Text, EmptyTextChangesNothing) {
  locate(screen, 30, 80);
  print_text(screen, "Z");
  const Pixels before = screen.pixels;
  // Printing Z has set the flag, so it is cleared here to see whether the empty text sets it
  // again. The pending scroll must survive too: the cursor stays at column 0.
  screen.changed = false;
  print_text(screen, "");
  EXPECT_EQ(screen.pixels, before);
  EXPECT_FALSE(screen.changed);
  expect_cursor(30, 0);
}

TEST_F(Text, ATextThatDoesNotFitStartsOnTheNextRow) {
  locate(screen, 3, 75);
  // Six cells are left, columns 75 to 80, and the text needs ten. It moves down as a whole and the
  // rest of row 3 stays empty.
  print_text(screen, "ABCDEFGHIJ");
  EXPECT_TRUE(row_is_black(screen, 3));
  EXPECT_TRUE(shows_text(screen, 4, 1, "ABCDEFGHIJ"));
  expect_cursor(4, 11);

  // Six characters at column 75 just fit.
  locate(screen, 8, 75);
  print_text(screen, "ABCDEF");
  EXPECT_TRUE(shows_text(screen, 8, 75, "ABCDEF"));
  expect_cursor(9, 1);

  // A full row from column 2 moves to column 1 of the next row.
  const std::string full(80, 'M');
  locate(screen, 12, 2);
  // From column 2 there are 79 cells for 80 characters. On the next row the text fills everything
  // up to column 80, so the cursor wraps on to row 14.
  print_text(screen, full);
  EXPECT_TRUE(row_is_black(screen, 12));
  EXPECT_TRUE(shows_text(screen, 13, 1, full));
  expect_cursor(14, 1);
}

TEST_F(Text, ATextLongerThanARowWrapsInPlace) {
  std::string text;
  // 81 characters fit in no row, so moving down would not help and the text is split where it
  // stands: 6 on row 3 and 75 on row 4, leaving the cursor at column 76.
  for (int i = 0; i < 81; ++i) {
    text.push_back(static_cast<char>('A' + i % 26));
  }
  locate(screen, 3, 75);
  print_text(screen, text);
  EXPECT_TRUE(shows_text(screen, 3, 75, text.substr(0, 6)));
  EXPECT_TRUE(shows_text(screen, 4, 1, text.substr(6)));
  expect_cursor(4, 76);
}

TEST_F(Text, OnTheBottomRowTheFitRuleAndLongTextsScroll) {
  locate(screen, 30, 1);
  print_text(screen, "OLD");
  locate(screen, 30, 75);
  // Moving to the next row from row 30 means scrolling, so OLD rises to row 29 and the text starts
  // at column 1 of the new bottom row.
  print_text(screen, "ABCDEFGHIJ");
  EXPECT_TRUE(shows_text(screen, 29, 1, "OLD"));
  EXPECT_TRUE(shows_text(screen, 30, 1, "ABCDEFGHIJ"));
  expect_cursor(30, 11);

  std::string text(81, 'q');
  // The marks at 0 and 6 are the first characters of the two parts, 6 cells before the scroll and
  // 75 after it, so a split in the wrong place is noticed.
  text[0] = 'F';
  text[6] = 'S';
  locate(screen, 30, 75);
  print_text(screen, text);
  EXPECT_TRUE(shows_text(screen, 29, 75, text.substr(0, 6)));
  EXPECT_TRUE(shows_text(screen, 30, 1, text.substr(6)));
  EXPECT_TRUE(shows_text(screen, 28, 1, "OLD"));
  expect_cursor(30, 76);
}

TEST_F(Text, ScrollingMovesEveryPixelUpOneRow) {
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      screen.pixels[y * screen_width + x] =
          static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    }
  }
  const Pixels before = screen.pixels;
  locate(screen, 30, 5);
  // Cleared so that the check below sees what the line end does, not an earlier change.
  screen.changed = false;
  end_line(screen);
  EXPECT_TRUE(screen.changed);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::uint8_t expected =
          y < 464 ? before[(y + 16) * screen_width + x] : 0;
      ASSERT_EQ(pixel_at(screen, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Text, NumbersPrintWithSignPlaceAndTrailingBlank) {
  // A number takes a sign place, its digits and one blank: three cells for 0 and for 5, four for
  // 12, which puts the cursor at columns 4, 7 and 11.
  print_number(screen, 0);
  expect_cursor(1, 4);
  print_number(screen, 5);
  expect_cursor(1, 7);
  print_number(screen, 12);
  expect_cursor(1, 11);
  EXPECT_TRUE(shows_text(screen, 1, 1, " 0  5  12 "));

  // The fit rule counts the blanks.
  locate(screen, 2, 78);
  // The two digits alone would fit in columns 78 to 80, but with both blanks four cells are
  // needed.
  print_number(screen, 12);
  EXPECT_TRUE(row_is_black(screen, 2));
  EXPECT_TRUE(shows_text(screen, 3, 1, " 12 "));
}

TEST_F(Text, EachMaskPieceIsFittedOnItsOwn) {
  // The first piece just fills the row; "!" goes on alone.
  locate(screen, 1, 56);
  // The text up to NAPAKAMI is 25 cells long and ends in column 80. The exclamation mark in the
  // mask is a field of its own that takes the string argument, so it is fitted separately and
  // lands on row 2.
  print_formatted(screen, " UGANIL SI Z <#> NAPAKAMI!", {2, "!"});
  EXPECT_TRUE(shows_text(screen, 1, 56, " UGANIL SI Z <2> NAPAKAMI"));
  EXPECT_TRUE(shows_text(screen, 2, 1, "!"));
  expect_cursor(2, 2);

  locate(screen, 5, 60);
  // From column 60 there are 21 cells for the 25 of the first piece, so it moves down; the second
  // piece then fits right behind it in column 26.
  print_formatted(screen, " UGANIL SI S <#> NAPAKAMI!", {5, "!"});
  EXPECT_TRUE(row_is_black(screen, 5));
  EXPECT_TRUE(shows_text(screen, 6, 1, " UGANIL SI S <5> NAPAKAMI!"));
}

TEST_F(Text, FormattedPrintsLandInTheTextColour) {
  set_text_colour(screen, 10);
  locate(screen, 20, 30);
  // 200 / 3 is rounded to the two decimals of the mask, giving 66.67. In the next mask 35 is
  // padded to three places with a blank in front.
  print_formatted(screen, "TO JE ##.## % USPEH ", {200.0 / 3.0});
  end_line(screen);
  print_formatted(screen, "### besed", {35});
  end_line(screen);
  EXPECT_TRUE(shows_text(screen, 20, 30, "TO JE 66.67 % USPEH ", 10));
  EXPECT_TRUE(shows_text(screen, 21, 1, " 35 besed", 10));
  expect_cursor(22, 1);
}

TEST_F(Text, TheForegroundIsAlsoTheDrawingColour) {
  set_text_colour(screen, 9);
  EXPECT_EQ(screen.cursor.colour, 9);
  EXPECT_EQ(screen.drawing_colour, 9);
  // 63 is the highest value the third argument accepts; 64 is refused in the range test below.
  set_text_colour(screen, 0, 63);
  EXPECT_EQ(screen.cursor.colour, 0);
  EXPECT_EQ(screen.drawing_colour, 0);
}

TEST_F(Text, OutOfRangeValuesAreProgrammingErrors) {
  // The limits are tried one step outside: rows 1 to 30, columns 1 to 80, colours 0 to 15 and 0 to
  // 63 for the third argument. The two formatted prints give a value to a mask without a field and
  // a string to a number field.
  const std::vector<std::function<void()>> actions = {
      [this] { locate(screen, 0, 1); },
      [this] { locate(screen, 31, 1); },
      [this] { locate(screen, 1, 0); },
      [this] { locate(screen, 1, 81); },
      [this] { set_text_colour(screen, 16); },
      [this] { set_text_colour(screen, -1); },
      [this] { set_text_colour(screen, 7, 64); },
      [this] { set_text_colour(screen, 7, -1); },
      [this] { print_formatted(screen, "besed", {1}); },
      [this] { print_formatted(screen, "####", {"1234"}); },
      [this] {
        // The row is written directly because locate would refuse it, so it is print_text itself
        // that has to notice the bad cursor.
        screen.cursor.row = 31;
        print_text(screen, "A");
      },
  };
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // A new screen for each action keeps one case from affecting the next. The actions hold the
    // fixture and not a copy of the screen, so they work on the replaced one.
    screen = GraphicsScreen{};
    EXPECT_EQ(error_of(actions[i]), error_illegal_function_call) << i;
  }
}

}  // namespace
}  // namespace pelomir
