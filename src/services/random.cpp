// SPDX-License-Identifier: GPL-2.0-or-later
// The word draw's generator: a 32-bit linear congruential generator whose
// state is seeded with the single-precision bits of the seed.
#include "services/random.h"

#include <bit>
#include <cmath>

#include "services/system.h"

namespace pelomir {
namespace {

constexpr std::uint32_t multiplier = 134775813;  // 0x08088405
constexpr double two_to_minus_31 = 1.0 / 2147483648.0;

}  // namespace

void seed_random(System& system, double seed) {
  system.random_state = std::bit_cast<std::uint32_t>(static_cast<float>(seed));
}

double random_fraction(System& system) {
  system.random_state = system.random_state * multiplier + 1U;
  return static_cast<double>(system.random_state >> 1) * two_to_minus_31;
}

int random_index(System& system, int count) {
  return 1 + static_cast<int>(std::floor(random_fraction(system) * count));
}

}  // namespace pelomir
