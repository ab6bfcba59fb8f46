// SPDX-License-Identifier: GPL-2.0-or-later
// The icon: an opaque square at every size the desktop asks for, the tile
// and its rim in the game's colours, and the little man's face a bright
// disc in the middle, so that the head reads on a dark and a light panel;
// and every size pixel for pixel as the golden image in data/icon, made
// once from the drawing as it was looked at.
#include "draw/icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelomir {
namespace {

constexpr std::uint32_t light_red = 0xFF5555;  // the rim, palette 12
constexpr std::uint32_t black = 0x000000;      // the tile, palette 0
constexpr std::uint32_t yellow = 0xFFFF55;     // the face, palette 14
constexpr std::uint32_t cyan = 0x55FFFF;       // the pupils, palette 11

struct Icon {
  int size = 0;
  std::vector<std::uint8_t> rgba;

  std::uint32_t rgb(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  int alpha(int x, int y) const {
    return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
  }
};

Icon icon_of(int size) {
  return {size, draw_icon_rgba(size)};
}

class IconSizes : public ::testing::TestWithParam<int> {};

TEST_P(IconSizes, IsAnOpaqueSquare) {
  const Icon icon = icon_of(GetParam());
  ASSERT_EQ(icon.rgba.size(),
            static_cast<std::size_t>(icon.size) * icon.size * 4);
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      ASSERT_EQ(icon.alpha(x, y), 255) << "at " << x << "," << y;
    }
  }
}

TEST_P(IconSizes, HasALightRedRimAroundABlackTile) {
  const Icon icon = icon_of(GetParam());
  const int last = icon.size - 1;
  for (const auto& [x, y] :
       {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
    EXPECT_EQ(icon.rgb(x, y), light_red) << "corner " << x << "," << y;
  }
  // Inside the rim, the corners of the tile are the game's black screen.
  const int in = icon.size / 8;
  for (const auto& [x, y] : {std::pair{in, in},
                             {last - in, in},
                             {in, last - in},
                             {last - in, last - in}}) {
    EXPECT_EQ(icon.rgb(x, y), black) << "tile at " << x << "," << y;
  }
}

TEST_P(IconSizes, ShowsTheFaceAsAYellowDisc) {
  const Icon icon = icon_of(GetParam());
  // Both cheeks, below the eyes and either side of the nose.
  const int y = icon.size * 9 / 16;
  EXPECT_EQ(icon.rgb(icon.size * 5 / 16, y), yellow) << "left cheek";
  EXPECT_EQ(icon.rgb(icon.size * 10 / 16, y), yellow) << "right cheek";
}

// A PNG read as 8-bit RGBA rows, or nothing when it cannot be read.
std::optional<Icon> read_rgba_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  Icon icon{static_cast<int>(image.width),
            std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (image.width != image.height ||
      png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr) ==
          0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return icon;
}

TEST_P(IconSizes, IsItsGoldenImagePixelForPixel) {
  const Icon icon = icon_of(GetParam());
  const std::filesystem::path golden_path =
      std::filesystem::path(PELOMIR_TEST_DATA) / "icon" /
      ("icon-" + std::to_string(icon.size) + ".png");
  const std::optional<Icon> golden = read_rgba_png(golden_path);
  ASSERT_TRUE(golden.has_value()) << golden_path;
  ASSERT_EQ(golden->size, icon.size);
  int differing = 0;
  std::string first;
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      if (icon.rgb(x, y) != golden->rgb(x, y) ||
          icon.alpha(x, y) != golden->alpha(x, y)) {
        if (differing++ == 0) {
          first = std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << first << " of " << golden_path;
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, IconSizes,
                         ::testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param) + "px";
                         });

TEST(Icon, KeepsTheGameColoursOfEyesAndMouthWhenLarge) {
  const Icon icon = icon_of(256);
  int pupils = 0;
  int mouth = 0;
  // Inside the rim only: the rim itself is light red too.
  for (int y = 32; y < 224; ++y) {
    for (int x = 32; x < 224; ++x) {
      pupils += icon.rgb(x, y) == cyan;
      mouth += icon.rgb(x, y) == light_red;
    }
  }
  EXPECT_GT(pupils, 0);
  EXPECT_GT(mouth, 0);
}

// The web page's icons for home screens that cut a shape of their own:
// the icon whole inside the circle every mask keeps, black round it.
class MaskableIconSizes : public ::testing::TestWithParam<int> {};

TEST_P(MaskableIconSizes, HoldsTheIconInsideTheSafeCircle) {
  const int size = GetParam();
  const Icon maskable{size, draw_maskable_icon_rgba(size)};
  ASSERT_EQ(maskable.rgba.size(), static_cast<std::size_t>(size) * size * 4);
  const int inner = maskable_icon_inner_size(size);
  const Icon icon = icon_of(inner);
  const int offset = (size - inner) / 2;
  const double centre = size / 2.0;
  const double safe_radius = size * 0.4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      ASSERT_EQ(maskable.alpha(x, y), 255) << "at " << x << "," << y;
      const bool in_icon = x >= offset && y >= offset && x < offset + inner &&
                           y < offset + inner;
      if (in_icon) {
        ASSERT_EQ(maskable.rgb(x, y), icon.rgb(x - offset, y - offset))
            << "at " << x << "," << y;
        // The pixel's far corner, too, is kept by a round mask.
        const double dx = std::max(x + 1 - centre, centre - x);
        const double dy = std::max(y + 1 - centre, centre - y);
        ASSERT_LE(dx * dx + dy * dy, safe_radius * safe_radius)
            << "at " << x << "," << y;
      } else {
        ASSERT_EQ(maskable.rgb(x, y), black) << "at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WebSizes, MaskableIconSizes,
                         ::testing::Values(192, 512),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param) + "px";
                         });

TEST(Icon, RefusesSizesOutsideItsRange) {
  for (const int size :
       {-1, 0, smallest_icon_size - 1, largest_icon_size + 1}) {
    EXPECT_TRUE(draw_icon_rgba(size).empty()) << size;
  }
  EXPECT_FALSE(draw_icon_rgba(smallest_icon_size).empty());
  for (const int size : {0, smallest_icon_size, largest_icon_size + 1}) {
    EXPECT_TRUE(draw_maskable_icon_rgba(size).empty()) << size;
  }
  EXPECT_FALSE(draw_maskable_icon_rgba(largest_icon_size).empty());
}

}  // namespace
}  // namespace pelomir
