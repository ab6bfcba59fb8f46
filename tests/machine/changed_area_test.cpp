// SPDX-License-Identifier: GPL-2.0-or-later
// The rectangle a new picture sends on to the window: exactly what
// changed, wherever on the screen it lies.
#include "machine/changed_area.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pelomir {
namespace {

struct Dot {
  int x;
  int y;
};

TEST(ChangedArea, SamePicturesHaveNone) {
  const auto picture = std::make_unique<Pixels>();
  picture->fill(3);
  EXPECT_FALSE(changed_area(*picture, *picture).has_value());
}

TEST(ChangedArea, EnclosesEveryChangedPixel) {
  struct Case {
    std::vector<Dot> dots;
    ScreenArea area;
  };
  const Case cases[] = {
      {{{0, 0}}, {0, 0, 0, 0}},
      {{{639, 479}}, {639, 479, 639, 479}},
      {{{639, 0}, {0, 479}}, {0, 0, 639, 479}},
      // The widest row need not be the first or the last.
      {{{300, 10}, {100, 200}, {500, 201}, {320, 300}}, {100, 10, 500, 300}},
      {{{328, 209}, {343, 224}}, {328, 209, 343, 224}},
  };
  const auto before = std::make_unique<Pixels>();
  for (const Case& c : cases) {
    auto after = std::make_unique<Pixels>(*before);
    for (const Dot& dot : c.dots) {
      (*after)[dot.y * screen_width + dot.x] = 12;
    }
    const std::optional<ScreenArea> area = changed_area(*before, *after);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->left, c.area.left);
    EXPECT_EQ(area->top, c.area.top);
    EXPECT_EQ(area->right, c.area.right);
    EXPECT_EQ(area->bottom, c.area.bottom);
  }
}

}  // namespace
}  // namespace pelomir
