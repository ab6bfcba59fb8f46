// SPDX-License-Identifier: GPL-2.0-or-later
// The word draw's generator: the single-precision seed, the sequence from
// seed 0, repeatability, and floor.
#include "services/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/system.h"

namespace pelomir {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  std::vector<double> sequence(double seed, int count) {
    seed_random(system, seed);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
      values.push_back(random_fraction(system));
    }
    return values;
  }

  VirtualMachine vm;
  System system{vm};
};

TEST_F(RandomTest, SeedZeroGivesZeroThenTheSecondState) {
  seed_random(system, 0.0);
  EXPECT_EQ(system.random_state, 0U);
  EXPECT_EQ(random_fraction(system), 0.0);
  EXPECT_EQ(system.random_state, 1U);
  EXPECT_EQ(random_fraction(system), 67387907 * std::ldexp(1.0, -31));
  EXPECT_EQ(system.random_state, 134775814U);
}

TEST_F(RandomTest, SeedTakesTheSinglePrecisionBits) {
  struct Case {
    double seed;
    std::uint32_t state;
  };
  for (const Case c : {Case{1.0, 0x3F800000U}, Case{0.1, 0x3DCCCCCDU},
                       Case{-2.0, 0xC0000000U}, Case{86399.94, 0x47A8BFF8U}}) {
    seed_random(system, c.seed);
    EXPECT_EQ(system.random_state, c.state) << c.seed;
  }
}

TEST_F(RandomTest, SameSeedSameSequence) {
  const std::vector<double> first = sequence(4711.5, 200);
  EXPECT_EQ(sequence(4711.5, 200), first);
  EXPECT_NE(sequence(4712.5, 200), first);
}

TEST_F(RandomTest, StateWrapsModulo32BitsAndStaysBelowOne) {
  system.random_state = 0xFFFFFFFFU;
  // 0xFFFFFFFF * 134775813 + 1 wraps to 0xF7F77BFC.
  const double value = random_fraction(system);
  EXPECT_EQ(system.random_state, 0xF7F77BFCU);
  EXPECT_EQ(value, (0xF7F77BFCU >> 1) * std::ldexp(1.0, -31));
  for (const double r : sequence(12.0, 1000)) {
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

// The draw's index rounds down on the exact fraction: the state before
// each case gives the fraction named, so the last index is reached just
// below 1 and a half lands on the exact middle.
TEST_F(RandomTest, IndexRoundsDownOnTheExactFraction) {
  struct Case {
    std::uint32_t state;
    int count;
    int expected;
  };
  for (const Case c : {
           Case{0U, 3, 1},           // fraction 0
           Case{0x4D60AE66U, 3, 3},  // fraction 1 - 2^-31
           Case{0x4D60AE66U, 2999, 2999},
           Case{0xA6B05733U, 2, 2},  // fraction exactly 0.5
           Case{0xCD60AE66U, 2, 1},  // fraction just below 0.5
           Case{0xA6B05733U, 1, 1},
       }) {
    system.random_state = c.state;
    EXPECT_EQ(random_index(system, c.count), c.expected)
        << std::hex << c.state << std::dec << " of " << c.count;
  }
}

}  // namespace
}  // namespace pelomir
