// SPDX-License-Identifier: GPL-2.0-or-later
// The changed part of a new picture split into separate areas: changes
// far apart in their columns go on alone, each with its own rows; changes
// close together, or above one another, stay one area.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/changed_area.h"

namespace pelomir {
namespace {

struct Block {
  int left;
  int top;
  int right;
  int bottom;
};

constexpr int gap = 32;

std::vector<ScreenArea> areas_after(const std::vector<Block>& blocks) {
  const auto before = std::make_unique<Pixels>();
  auto after = std::make_unique<Pixels>(*before);
  for (const Block& block : blocks) {
    for (int y = block.top; y <= block.bottom; ++y) {
      for (int x = block.left; x <= block.right; ++x) {
        (*after)[y * screen_width + x] = 9;
      }
    }
  }
  return changed_areas(*before, *after, gap);
}

TEST(ChangedAreas, SamePicturesHaveNone) {
  const auto picture = std::make_unique<Pixels>();
  EXPECT_TRUE(changed_areas(*picture, *picture, gap).empty());
}

TEST(ChangedAreas, SplitWhereWholeColumnsStayTheSame) {
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::vector<Block> areas;
  };
  const Case cases[] = {
      {"one change", {{328, 209, 335, 222}}, {{328, 209, 335, 222}}},
      // The interlude: the highlight and the hopping figure.
      {"far apart",
       {{123, 383, 170, 398}, {285, 212, 362, 429}},
       {{123, 383, 170, 398}, {285, 212, 362, 429}}},
      {"a gap one column short of splitting",
       {{10, 10, 19, 19}, {20 + gap - 1, 100, 60 + gap, 110}},
       {{10, 10, 60 + gap, 110}}},
      {"a gap just wide enough",
       {{10, 10, 19, 19}, {20 + gap, 100, 60 + gap, 110}},
       {{10, 10, 19, 19}, {20 + gap, 100, 60 + gap, 110}}},
      {"above one another", {{0, 0, 5, 5}, {0, 470, 5, 479}}, {{0, 0, 5, 479}}},
      {"three, to the screen's edges",
       {{0, 0, 0, 0}, {300, 240, 301, 241}, {639, 479, 639, 479}},
       {{0, 0, 0, 0}, {300, 240, 301, 241}, {639, 479, 639, 479}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScreenArea> areas = areas_after(c.blocks);
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
      EXPECT_EQ(areas[i].left, c.areas[i].left);
      EXPECT_EQ(areas[i].top, c.areas[i].top);
      EXPECT_EQ(areas[i].right, c.areas[i].right);
      EXPECT_EQ(areas[i].bottom, c.areas[i].bottom);
    }
  }
}

}  // namespace
}  // namespace pelomir
