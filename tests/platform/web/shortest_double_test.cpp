// SPDX-License-Identifier: GPL-2.0-or-later
// The web build's stand-in for the shortest scientific to_chars gives the
// very text of the standard library's on the desktop.
#include "platform/web/shortest_double.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelomir {
namespace {

// Renders each double twice, through the library's to_chars and through shortest_scientific, and
// demands the same characters for hand-picked edge values, random finite bit patterns and short
// decimals, each with both signs. A second test covers the buffer limits, where a null end pointer
// means that the text did not fit.
std::string standard(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value,
                                    std::chars_format::scientific);
  return std::string(text, result.ptr);
}

std::string ours(double value) {
  char text[64];
  char* end = shortest_scientific(text, text + sizeof text, value);
  // The null end has to be caught before a string is built from it; "(none)" matches no number, so
  // it shows up as a plain mismatch.
  return end == nullptr ? "(none)" : std::string(text, end);
}

TEST(ShortestDouble, SameTextAsToChars) {
  std::vector<double> values = {0.0,
                                1.0,
                                3.125,
                                66.66666666666667,
                                100.0,
                                0.1,
                                1e-7,
                                9999999.0,
                                1.0 / 3.0,
                                5e-324,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                123456789012345678.0,
                                0.30000000000000004};
  std::mt19937_64 bits(12345);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t raw = bits();
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    // NaN fails the first test and infinity the second, since infinity minus infinity is NaN.
    if (value == value && value - value == 0) {  // finite
      values.push_back(value);
    }
    // Two-decimal values from 0 to 999.99, whose short digits random bits hardly ever give.
    values.push_back(static_cast<double>(raw % 100000) / 100.0);
  }
  for (const double value : values) {
    ASSERT_EQ(ours(value), standard(value)) << value;
    ASSERT_EQ(ours(-value), standard(-value)) << -value;
  }
}

TEST(ShortestDouble, TooLittleRoomWritesNothing) {
  // Too small for the nine characters of "3.125e+00".
  char text[4];
  EXPECT_EQ(shortest_scientific(text, text + sizeof text, 3.125), nullptr);
  // Exactly enough: no terminating zero is counted.
  char room[5];
  EXPECT_EQ(shortest_scientific(room, room + sizeof room, 1.0), room + 5);
  EXPECT_EQ(std::string(room, 5), "1e+00");
}

}  // namespace
}  // namespace pelomir
