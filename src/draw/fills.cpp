// SPDX-License-Identifier: GPL-2.0-or-later
// The two region fills. A region is walked as runs of pixels along screen
// lines with a list of seeds and a visited map, so a pixel is judged on
// its colour before anything of this fill has touched it and nothing
// recurses, however large or ragged the region.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "draw/plot.h"
#include "draw/screen.h"
#include "machine/fatal_error.h"

namespace pelomir {

namespace {

struct Seed {
  int x = 0;
  int y = 0;
};

// Paints the 4-connected region around (x, y) of pixels that are not
// `border`; paint_run(line, y, left, right) colours one run of it.
template <typename PaintRun>
void fill_region(GraphicsScreen& screen, int x, int y, std::uint8_t border,
                 PaintRun paint_run) {
  if (!on_screen(x, y) || screen.pixels[pixel_index(x, y)] == border) {
    return;
  }
  std::uint8_t* const pixels = screen.pixels.data();
  // Closed: border on the screen as it was, or already part of a run.
  // Judging only this map lets the runs be painted at once.
  std::vector<std::uint8_t> closed(screen.pixels.size());
  for (std::size_t i = 0; i < closed.size(); ++i) {
    closed[i] = pixels[i] == border ? 1 : 0;
  }

  std::vector<Seed> seeds;
  seeds.reserve(screen_height * 4);
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    std::uint8_t* const line = closed.data() + pixel_index(0, seed.y);
    if (line[seed.x] != 0) {
      continue;
    }
    int left = seed.x;
    while (left > 0 && line[left - 1] == 0) {
      --left;
    }
    int right = seed.x;
    while (right < screen_width - 1 && line[right + 1] == 0) {
      ++right;
    }
    std::fill(line + left, line + right + 1, std::uint8_t{1});
    paint_run(pixels + pixel_index(0, seed.y), seed.y, left, right);
    // One seed for every open run above and below this one.
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= screen_height) {
        continue;
      }
      const std::uint8_t* const next = closed.data() + pixel_index(0, ny);
      int px = left;
      while (px <= right) {
        while (px <= right && next[px] != 0) {
          ++px;
        }
        if (px > right) {
          break;
        }
        seeds.push_back({px, ny});
        while (px <= right && next[px] == 0) {
          ++px;
        }
      }
    }
  }
}

// The colours of a FillPattern: for each row of four bytes, the colour of
// each of the eight columns of a group.
struct PatternColours {
  std::vector<std::array<std::uint8_t, 8>> rows;
};

PatternColours pattern_colours(std::string_view pattern) {
  PatternColours colours;
  colours.rows.resize((pattern.size() + 3) / 4);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(pattern[i]);
    const int value = 1 << (i % 4);
    auto& row = colours.rows[i / 4];
    for (int column = 0; column < 8; ++column) {
      if ((byte >> (7 - column)) & 1) {
        row[column] = static_cast<std::uint8_t>(row[column] + value);
      }
    }
  }
  return colours;
}

}  // namespace

void flood_fill(GraphicsScreen& screen, int x, int y, int fill_colour,
                std::optional<int> border_colour) {
  const std::uint8_t fill = palette_number(fill_colour);
  const std::uint8_t border =
      palette_number(border_colour.value_or(fill_colour));
  fill_region(screen, x, y, border,
              [fill](std::uint8_t* line, int, int left, int right) {
                std::fill(line + left, line + right + 1, fill);
              });
  screen.point_x = x;
  screen.point_y = y;
  screen.changed = true;
}

void pattern_fill(GraphicsScreen& screen, int x, int y,
                  std::string_view pattern, int border_colour) {
  if (pattern.empty()) {
    fatal_error(error_illegal_function_call,
                "Illegal function call: pattern_fill with an empty pattern");
  }
  const PatternColours colours = pattern_colours(pattern);
  const std::size_t rows = colours.rows.size();
  fill_region(
      screen, x, y, palette_number(border_colour),
      [&colours, rows](std::uint8_t* line, int py, int left, int right) {
        const auto& row = colours.rows[static_cast<std::size_t>(py) % rows];
        for (int px = left; px <= right; ++px) {
          line[px] = row[static_cast<std::size_t>(px) % 8];
        }
      });
  screen.point_x = x;
  screen.point_y = y;
  screen.changed = true;
}

}  // namespace pelomir
