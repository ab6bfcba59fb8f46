// SPDX-License-Identifier: GPL-2.0-or-later
// The last screen of a game: words guessed of rounds played and the
// success rate.
#pragma once

namespace pelomir {

struct Game;

// Shows the statistics (nothing when no round counts), waits for a key
// and ends the program. The screen must have been cleared.
[[noreturn]] void show_end_statistics(Game& game);

}  // namespace pelomir
