// The two region fills. A region is walked as runs of pixels along screen
// lines with a list of seeds and a visited map, so a pixel is judged on
// its colour before anything of this fill has touched it and nothing
// recurses, however large or ragged the region.
#include <array>
#include <string>
#include <vector>

#include "draw/plot.h"
#include "draw/screen.h"
#include "services/program_end.h"

namespace pelomir {

namespace {

struct Seed {
  int x = 0;
  int y = 0;
};

// Paints the 4-connected region around (x, y) of pixels that are not
// `border`, giving pixel (px, py) the colour colour_at(px, py).
template <typename ColourAt>
void fill_region(GraphicsScreen& screen, int x, int y, std::uint8_t border,
                 ColourAt colour_at) {
  if (!on_screen(x, y) || screen.pixels[pixel_index(x, y)] == border) {
    return;
  }
  std::vector<std::uint8_t> visited(screen.pixels.size(), 0);
  std::uint8_t* const pixels = screen.pixels.data();
  const auto open = [&](std::size_t i) {
    return visited[i] == 0 && pixels[i] != border;
  };

  std::vector<Seed> seeds;
  seeds.reserve(screen_height * 4);
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    const std::size_t row = pixel_index(0, seed.y);
    if (!open(row + seed.x)) {
      continue;
    }
    int left = seed.x;
    while (left > 0 && open(row + left - 1)) {
      --left;
    }
    int right = seed.x;
    while (right < screen_width - 1 && open(row + right + 1)) {
      ++right;
    }
    for (int px = left; px <= right; ++px) {
      visited[row + px] = 1;
      pixels[row + px] = colour_at(px, seed.y);
    }
    // One seed for every run of open pixels above and below this one.
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= screen_height) {
        continue;
      }
      const std::size_t next_row = pixel_index(0, ny);
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool is_open = open(next_row + px);
        if (is_open && !in_run) {
          seeds.push_back({px, ny});
        }
        in_run = is_open;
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
  fill_region(screen, x, y, border, [fill](int, int) { return fill; });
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
  fill_region(screen, x, y, palette_number(border_colour),
              [&colours, rows](int px, int py) {
                return colours.rows[static_cast<std::size_t>(py) % rows]
                                   [static_cast<std::size_t>(px) % 8];
              });
  screen.point_x = x;
  screen.point_y = y;
  screen.changed = true;
}

}  // namespace pelomir
