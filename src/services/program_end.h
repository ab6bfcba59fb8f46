// SPDX-License-Identifier: GPL-2.0-or-later
// The orderly end of the program: the queued notes play out, the sound
// stops and the end unwinds to the front end as a ProgramEnded
// (machine/fatal_error.h), as a fatal error does.
#pragma once

#include "machine/fatal_error.h"

namespace pelomir {

struct System;

// Plays out the queued notes, stops the sound and ends the program.
[[noreturn]] void end_program(System& system);

}  // namespace pelomir
