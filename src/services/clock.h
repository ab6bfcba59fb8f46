// SPDX-License-Identifier: GPL-2.0-or-later
// Time as the game sees it: the tick count since midnight, pauses counted
// in clock ticks, and the frame hold of the walk to the gallows.
#pragma once

#include <cstdint>

namespace pelomir {

struct System;

// Clock ticks since midnight, 0 to 1573039.
std::uint32_t tick_count(System& system);
double clock_seconds(System& system);
// Rounds seconds x 18.2065 half to even and waits for that many tick
// changes. Ends early only when an enabled F2 is pressed.
void pause(System& system, double seconds);
// Keeps the present picture on the screen for `seconds` (a frame of an
// animation), presented on the real machine.
void hold_frame(System& system, double seconds);

}  // namespace pelomir
