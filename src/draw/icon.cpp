// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the icon from the little man of the image set-up. The head is
// cut out of FigureImage and scaled onto an opaque black tile with a light
// red rim, so that it stands out on a dark panel and on a light one alike.
// Scaling down averages the covered figure pixels; at small sizes the one-pixel
// lines of the drawing are thickened (their coverage counts as much as
// the cell is wide), or a 16 px icon would fade to the tile's colour.
#include "draw/icon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "draw/images.h"
#include "draw/screen.h"
#include "machine/palette.h"

namespace pelomir {
namespace {

// The square of FigureImage around the head: hair, ears, face and the top
// of the neck (figure coordinates, the figure's top left at 0,0).
constexpr int crop_left = 16;
constexpr int crop_top = 12;
constexpr int crop_side = 46;

struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Rgb rgb_of(int index) {
  const std::uint32_t c = palette_rgb[static_cast<std::size_t>(index)];
  return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
}

// Palette numbers: the game's black screen as the tile, its light red
// frame as the rim, and the face filled in yellow (the buttons' colour) so
// that the head reads as a bright disc even at 16 px.
constexpr int tile_index = 0;
constexpr int rim_index = 12;
constexpr int face_index = 14;

// Marks the black pixels inside the head's outline (the face), found as
// the black that cannot be reached from the crop's edge.
std::vector<bool> face_pixels(const Image& figure) {
  std::vector<bool> outside(static_cast<std::size_t>(crop_side) * crop_side);
  std::vector<std::pair<int, int>> todo;
  auto black = [&](int x, int y) {
    return figure.pixels[static_cast<std::size_t>(crop_top + y) * figure.width +
                         crop_left + x] == 0;
  };
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= crop_side || y >= crop_side) {
      return;
    }
    const std::size_t i = static_cast<std::size_t>(y) * crop_side + x;
    if (!outside[i] && black(x, y)) {
      outside[i] = true;
      todo.emplace_back(x, y);
    }
  };
  for (int i = 0; i < crop_side; ++i) {
    visit(i, 0);
    visit(i, crop_side - 1);
    visit(0, i);
    visit(crop_side - 1, i);
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  std::vector<bool> face(outside.size());
  for (int y = 0; y < crop_side; ++y) {
    for (int x = 0; x < crop_side; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * crop_side + x;
      face[i] = black(x, y) && !outside[i];
    }
  }
  return face;
}

}  // namespace

std::vector<std::uint8_t> draw_icon_rgba(int size) {
  if (size < smallest_icon_size || size > largest_icon_size) {
    return {};
  }
  // The screen is 300 kB: on the heap, as the game keeps it.
  auto screen = std::make_unique<GraphicsScreen>();
  open_screen(*screen);
  ImageBank images;
  prepare_images(*screen, images);
  const Image& figure = images.figure_image;
  const std::vector<bool> face = face_pixels(figure);

  const int rim = std::max(1, size / 16);
  const int inner = size - 2 * rim;
  const double cell = double(crop_side) / inner;
  const double boost = std::max(1.0, cell);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgb out = rgb_of(rim_index);
      if (x >= rim && y >= rim && x < size - rim && y < size - rim) {
        const double x0 = (x - rim) * cell;
        const double y0 = (y - rim) * cell;
        const double x1 = x0 + cell;
        const double y1 = y0 + cell;
        Rgb sum;
        double drawn = 0.0;
        double area = 0.0;
        for (int fy = int(y0); fy < y1 && fy < crop_side; ++fy) {
          for (int fx = int(x0); fx < x1 && fx < crop_side; ++fx) {
            const double w =
                (std::min<double>(fx + 1, x1) - std::max<double>(fx, x0)) *
                (std::min<double>(fy + 1, y1) - std::max<double>(fy, y0));
            area += w;
            const std::size_t i = static_cast<std::size_t>(fy) * crop_side + fx;
            const int index =
                figure.pixels[static_cast<std::size_t>(crop_top + fy) *
                                  figure.width +
                              crop_left + fx];
            Rgb c;
            if (index != 0) {
              c = rgb_of(index);
            } else if (face[i]) {
              c = rgb_of(face_index);
            } else {
              continue;
            }
            const double k = face[i] ? 1.0 : boost;
            sum.r += w * k * c.r;
            sum.g += w * k * c.g;
            sum.b += w * k * c.b;
            drawn += w * k;
          }
        }
        const double a = area > 0 ? std::min(1.0, drawn / area) : 0.0;
        out = rgb_of(tile_index);
        if (drawn > 0) {
          out.r = out.r * (1 - a) + a * sum.r / drawn;
          out.g = out.g * (1 - a) + a * sum.g / drawn;
          out.b = out.b * (1 - a) + a * sum.b / drawn;
        }
      }
      std::uint8_t* p =
          rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      p[0] = static_cast<std::uint8_t>(std::lround(out.r));
      p[1] = static_cast<std::uint8_t>(std::lround(out.g));
      p[2] = static_cast<std::uint8_t>(std::lround(out.b));
      p[3] = 255;
    }
  }
  return rgba;
}

std::vector<std::uint8_t> draw_maskable_icon_rgba(int size) {
  const int inner = maskable_icon_inner_size(size);
  if (size < smallest_icon_size || size > largest_icon_size ||
      inner < smallest_icon_size) {
    return {};
  }
  const std::vector<std::uint8_t> icon = draw_icon_rgba(inner);
  const Rgb tile = rgb_of(tile_index);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<std::uint8_t>(tile.r);
    rgba[i + 1] = static_cast<std::uint8_t>(tile.g);
    rgba[i + 2] = static_cast<std::uint8_t>(tile.b);
    rgba[i + 3] = 255;
  }
  const int offset = (size - inner) / 2;
  for (int y = 0; y < inner; ++y) {
    std::copy_n(
        icon.begin() + static_cast<std::ptrdiff_t>(y) * inner * 4, inner * 4,
        rgba.begin() +
            (static_cast<std::ptrdiff_t>(y + offset) * size + offset) * 4);
  }
  return rgba;
}

}  // namespace pelomir
