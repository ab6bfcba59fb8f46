// SPDX-License-Identifier: GPL-2.0-or-later
// The places and colours of the round screen that several parts draw at:
// the round screen builds them, the letter prompt and the guess loop write
// into them, the gallows takes the figure and its balloon away. Each is
// defined here once.
#pragma once

namespace pelomir {

// Letter i of the hidden word stands at column 2i + 1 of this row.
inline constexpr int word_row = 10;
// Wrong letter m (1 to 8) stands at column 2m + 10 of this row.
inline constexpr int mistakes_row = 15;
// The colour the letters are written in, as the prompt leaves it.
inline constexpr int letter_colour = 11;

// The little man stands here (the top left of FigureImage) until the
// mistake that sends him under the gallows; his speech balloon goes with
// him.
inline constexpr int figure_home_x = 285;
inline constexpr int figure_home_y = 220;
inline constexpr int figure_gone_mistakes = 6;

// The speech balloon of the standing figure: an ellipse round the text
// cell at row 14, column 42, and its tail.
inline constexpr int balloon_x = 332;
inline constexpr int balloon_y = 214;
inline constexpr double balloon_radius = 15.0;
inline constexpr double balloon_aspect = 0.75;
inline constexpr int balloon_colour = 7;
inline constexpr int balloon_row = 14;
inline constexpr int balloon_column = 42;
inline constexpr int balloon_tail_x1 = 336;
inline constexpr int balloon_tail_y1 = 226;
inline constexpr int balloon_tail_x2 = 332;
inline constexpr int balloon_tail_y2 = 235;

}  // namespace pelomir
