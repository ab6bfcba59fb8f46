// SPDX-License-Identifier: GPL-2.0-or-later
// The gallows that grows with every wrong guess on the right of the round
// screen: ground and plank, post, feet, beam, brace, the little man's walk
// under the beam, the rope, the drop through the trapdoor and the lost word.
#pragma once

#include "draw/images.h"
#include "draw/screen.h"
#include "game/round_state.h"
#include "services/system.h"

namespace pelomir {

// Draws the piece for mistake count `k` (1 to 8); any other k draws
// nothing. Stage 8 ends with show_lost_word.
void draw_gallows_stage(System& system, const ImageBank& images,
                        const RoundState& round, int k);

void draw_gallows_ground(GraphicsScreen& screen);
void draw_gallows_floor(GraphicsScreen& screen);
void draw_gallows_post(GraphicsScreen& screen);
void draw_post_foot(GraphicsScreen& screen);
void draw_gallows_beam(GraphicsScreen& screen);
void draw_beam_brace(GraphicsScreen& screen);
// The figure leaves (285,220) and stops at (512,136), under the beam.
void walk_to_gallows(System& system, const ImageBank& images);
void draw_rope(GraphicsScreen& screen);
void hang_figure(System& system, const ImageBank& images,
                 const RoundState& round);

// Removes the speech balloon of the figure standing at (285,220).
void erase_speech_balloon(GraphicsScreen& screen);
// "NISI UGANIL BESEDE " and the hidden word on row 20, in a red frame.
void show_lost_word(GraphicsScreen& screen, const ImageBank& images,
                    const RoundState& round);

}  // namespace pelomir
