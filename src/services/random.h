// SPDX-License-Identifier: GPL-2.0-or-later
// The pseudo-random generator the words are drawn with.
#pragma once

#include <cstdint>

namespace pelomir {

struct System;

// The state becomes the 32 bits of the seed in single precision.
void seed_random(System& system, double seed);
// state := state * 134775813 + 1 (mod 2^32); returns (state >> 1) / 2^31.
double random_fraction(System& system);
// 1 + the whole part of random_fraction() x count: 1 to count.
int random_index(System& system, int count);

}  // namespace pelomir
