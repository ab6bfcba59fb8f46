// SPDX-License-Identifier: GPL-2.0-or-later
// The screen itself: opening and clearing it, single pixels, boxes and
// the capture and stamping of images. Lines, ellipses, fills and macros
// live in their own files beside this one.
#include "draw/screen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "draw/plot.h"
#include "machine/fatal_error.h"

namespace pelomir {

namespace {

constexpr int home_x = screen_width / 2;
constexpr int home_y = screen_height / 2;
constexpr std::uint8_t start_colour = 15;

void move_point(GraphicsScreen& screen, int x, int y) {
  screen.point_x = x;
  screen.point_y = y;
}

// Shared by opening and clearing. The colours are left alone, which is why prepare_small_images
// can choose text colour 14 before clear_screen and still print in it.
void blank_screen(GraphicsScreen& screen) {
  screen.pixels.fill(0);
  screen.cursor.row = 1;
  screen.cursor.column = 1;
  move_point(screen, home_x, home_y);
  screen.changed = true;
}

[[noreturn]] void illegal_call(const std::string& what) {
  fatal_error(error_illegal_function_call, "Illegal function call: " + what);
}

}  // namespace

// draw_macro adds a long long step to an int point; a point at the int maximum moved 5 further
// stays at the maximum, where a plain narrowing could wrap it to the far negative side.
int clamp_coordinate(long long value) {
  return static_cast<int>(std::clamp<long long>(
      value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint8_t pixel_at(const GraphicsScreen& screen, int x, int y) {
  // Off the screen reads as 0, which a caller cannot tell from a black pixel.
  if (!on_screen(x, y)) {
    return 0;
  }
  return screen.pixels[pixel_index(x, y)];
}

void open_screen(GraphicsScreen& screen) {
  blank_screen(screen);
  screen.cursor.colour = start_colour;
  screen.drawing_colour = start_colour;
  screen.macro_colour = start_colour;
}

void clear_screen(GraphicsScreen& screen) {
  blank_screen(screen);
}

// The graphics point moves even when the pixel itself is clipped, so a following draw_macro or
// draw_line_to starts from the given position.
void set_pixel(GraphicsScreen& screen, int x, int y, int colour) {
  plot(screen, x, y, palette_number(colour));
  move_point(screen, x, y);
  screen.changed = true;
}

void draw_box(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
              int colour) {
  draw_line(screen, x1, y1, x2, y1, colour);
  draw_line(screen, x2, y1, x2, y2, colour);
  draw_line(screen, x1, y2, x2, y2, colour);
  draw_line(screen, x1, y1, x1, y2, colour);
  // The last edge leaves the point at (x1, y2); this puts it on the second corner, as fill_box
  // does.
  move_point(screen, x2, y2);
}

void fill_box(GraphicsScreen& screen, int x1, int y1, int x2, int y2,
              int colour) {
  // Corners may come in either order. x from -5 to 3 is cut to 0..3; x from -9 to -2 gives left 0
  // and right -2, so nothing is filled.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), screen_width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), screen_height - 1);
  const std::uint8_t c = palette_number(colour);
  for (int y = top; y <= bottom && left <= right; ++y) {
    auto row = screen.pixels.begin() + pixel_index(0, y);
    std::fill(row + left, row + right + 1, c);
  }
  move_point(screen, x2, y2);
  screen.changed = true;
}

Image capture_image(GraphicsScreen& screen, int x1, int y1, int x2, int y2) {
  // With both corners on the screen the whole rectangle is, so the row copies below need no
  // clipping.
  if (!on_screen(x1, y1) || !on_screen(x2, y2)) {
    illegal_call("capture_image corner off the screen");
  }
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  Image image;
  // Both corners are included: x from 0 to 5 makes a width of 6.
  image.width = std::max(x1, x2) - left + 1;
  image.height = std::max(y1, y2) - top + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int j = 0; j < image.height; ++j) {
    const auto row = screen.pixels.begin() + pixel_index(left, top + j);
    image.pixels.insert(image.pixels.end(), row, row + image.width);
  }
  move_point(screen, x2, y2);
  return image;
}

void put_image(GraphicsScreen& screen, int x, int y, const Image& image,
               PutMode mode) {
  // The copy loop reads width * height bytes through a bare pointer, so the pixel count must match
  // exactly.
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * image.height) {
    illegal_call("put_image of an empty or damaged image");
  }
  // Widened first, so an x near the int maximum cannot overflow before the edge check.
  const long long right = static_cast<long long>(x) + image.width - 1;
  const long long bottom = static_cast<long long>(y) + image.height - 1;
  if (!on_screen(x, y) || !on_screen(right, bottom)) {
    illegal_call("put_image beyond the edge of the screen");
  }
  const std::uint8_t* source = image.pixels.data();
  for (int j = 0; j < image.height; ++j) {
    std::uint8_t* row = screen.pixels.data() + pixel_index(x, y + j);
    for (int i = 0; i < image.width; ++i) {
      const std::uint8_t p = palette_number(source[i]);
      // Xor with the same image twice restores what was there: 6 over 3 gives 5, and 6 over 5
      // gives 3 again.
      row[i] = mode == PutMode::Xor ? static_cast<std::uint8_t>(row[i] ^ p) : p;
    }
    source += image.width;
  }
  // The point ends on the top-left corner here, not the far one as after a capture.
  move_point(screen, x, y);
  screen.changed = true;
}

}  // namespace pelomir
