// SPDX-License-Identifier: GPL-2.0-or-later
// --volume's scaling of the speaker's samples: linear in amplitude, toward
// zero, at the ends of the sample range as in between.
#include "platform/sdl/volume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pelomir {
namespace {

TEST(Volume, ScalesEverySampleLinearlyTowardZero) {
  const std::vector<std::int16_t> samples = {-32768, -32767, -1,   0,
                                             1,      100,    32767};
  struct Case {
    int volume_percent;
    std::vector<std::int16_t> expected;
  };
  const std::vector<Case> cases = {
      {0, {0, 0, 0, 0, 0, 0, 0}},
      {1, {-327, -327, 0, 0, 0, 1, 327}},
      {50, {-16384, -16383, 0, 0, 0, 50, 16383}},
      {99, {-32440, -32439, 0, 0, 0, 99, 32439}},
      {100, {-32768, -32767, -1, 0, 1, 100, 32767}},
      // Outside the option's range: the nearer end, never an overflow.
      {-5, {0, 0, 0, 0, 0, 0, 0}},
      {101, {-32768, -32767, -1, 0, 1, 100, 32767}},
      {1000, {-32768, -32767, -1, 0, 1, 100, 32767}},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> scaled = samples;
    scale_samples(scaled.data(), scaled.size(), c.volume_percent);
    EXPECT_EQ(scaled, c.expected) << c.volume_percent << "%";
  }
}

TEST(Volume, TouchesOnlyTheSamplesCounted) {
  std::vector<std::int16_t> samples = {1000, 1000, 1000};
  scale_samples(samples.data(), 2, 50);
  EXPECT_EQ(samples, (std::vector<std::int16_t>{500, 500, 1000}));
}

}  // namespace
}  // namespace pelomir
