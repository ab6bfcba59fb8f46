// SPDX-License-Identifier: GPL-2.0-or-later
// The gallows stages: each wrong guess adds its piece, the sixth walks the
// little man under the beam, the seventh ropes him and the eighth drops him
// through the trapdoor and shows the word he did not guess.
#include "game/gallows.h"

#include <cstddef>
#include <optional>
#include <string>

#include "draw/caron.h"
#include "draw/text.h"
#include "game/round_layout.h"
#include "services/clock.h"
#include "services/music.h"

namespace pelomir {

namespace {

// Both patterns begin with a zero byte, so they are built with their
// length: the ground as earth dots on even lines and blue specks on odd
// ones, the plank as a two-line grain.
const std::string ground_pattern("\0CXOI", 5);
const std::string plank_pattern("\0\1UOPPX", 7);

// Where the figure stands on the round screen and where he ends up.
constexpr int figure_gallows_x = 512;
constexpr int figure_gallows_y = 136;

// The walk: 8 pixels right and 4 up per frame until the line of the beam
// spot is reached; the first x past the last frame ends it.
constexpr int walk_step_x = 8;
constexpr int walk_step_y = 4;
constexpr int walk_last_x = 510;
constexpr double walk_pause_seconds = 0.02;
constexpr double walk_frame_seconds = 0.02;

// The drop through the trapdoor.
constexpr int drop_pixels = 30;
constexpr int trapdoor_tone_hz = 45;
constexpr double trapdoor_tone_clock_ticks = 2.0;

// The loss message on row 20; character i of the word stands in column
// lost_word_column + i.
constexpr int lost_row = 20;
constexpr int lost_column = 3;
constexpr int lost_word_column = 21;
constexpr char lost_text[] = "NISI UGANIL BESEDE ";

}  // namespace

void draw_gallows_ground(GraphicsScreen& screen) {
  draw_box(screen, 410, 367, 500, 430, 8);
  draw_line(screen, 410, 367, 360, 430, 8);
  draw_line_to(screen, 500, 430, 8);
  // The box and the triangle left of it are separate regions.
  pattern_fill(screen, 442, 375, ground_pattern, 8);
  pattern_fill(screen, 402, 396, ground_pattern, 8);
}

void draw_gallows_floor(GraphicsScreen& screen) {
  draw_box(screen, 410, 347, 639, 370, 6);
  pattern_fill(screen, 442, 350, plank_pattern, 6);
}

void draw_gallows_post(GraphicsScreen& screen) {
  fill_box(screen, 440, 100, 460, 346, 6);
}

void draw_post_foot(GraphicsScreen& screen) {
  for (int i = 0; i <= 20; ++i) {
    draw_line(screen, 460 - i, 310 + i, 478 - i, 347, 6);
    draw_line(screen, 440 + i, 310 + i, 424 + i, 347, 6);
  }
  // Black seams keep the feet apart from the post.
  draw_line(screen, 440, 310, 440, 348, 0);
  draw_line(screen, 460, 310, 460, 348, 0);
}

void draw_gallows_beam(GraphicsScreen& screen) {
  fill_box(screen, 440, 80, 570, 99, 6);
  draw_line(screen, 440, 80, 460, 100, 0);
}

void draw_beam_brace(GraphicsScreen& screen) {
  draw_line(screen, 460, 160, 505, 100, 6);
  draw_line(screen, 460, 180, 520, 100, 6);
  flood_fill(screen, 465, 165, 6);
  draw_line(screen, 461, 150, 461, 180, 0);
  draw_line(screen, 505, 100, 520, 100, 0);
}

void erase_speech_balloon(GraphicsScreen& screen) {
  locate(screen, balloon_row, balloon_column);
  print_text(screen, " ");
  end_line(screen);
  draw_ellipse(screen, balloon_x, balloon_y, balloon_radius, 0, std::nullopt,
               balloon_aspect);
  draw_line(screen, balloon_tail_x1, balloon_tail_y1, balloon_tail_x2,
            balloon_tail_y2, 0);
}

void walk_to_gallows(System& system, const ImageBank& images) {
  GraphicsScreen& screen = system.screen;
  put_image(screen, figure_home_x, figure_home_y, images.figure_image,
            PutMode::Xor);
  erase_speech_balloon(screen);
  int x = figure_home_x;
  int y = figure_home_y;
  for (;;) {
    x += walk_step_x;
    if (y > figure_gallows_y) {
      y -= walk_step_y;
    } else {
      y = figure_gallows_y;
    }
    if (x > walk_last_x) {
      break;
    }
    put_image(screen, x, y, images.figure_image, PutMode::Xor);
    // The pause of 0.02 s rounds to no tick at all; the frame is held on
    // its own so that the walk is seen rather than a jump.
    pause(system, walk_pause_seconds);
    hold_frame(system, walk_frame_seconds);
    put_image(screen, x, y, images.figure_image, PutMode::Xor);
  }
  put_image(screen, figure_gallows_x, figure_gallows_y, images.figure_image,
            PutMode::Xor);
}

void draw_rope(GraphicsScreen& screen) {
  draw_box(screen, 547, 79, 548, 154, 14);
  draw_box(screen, 544, 79, 544, 101, 14);
  draw_box(screen, 542, 79, 542, 101, 14);
  fill_box(screen, 546, 192, 555, 194, 14);
}

void hang_figure(System& system, const ImageBank& images,
                 const RoundState& round) {
  GraphicsScreen& screen = system.screen;
  // The figure with the lower rope and the noose, taken off the screen.
  const Image hanged =
      capture_image(screen, figure_gallows_x, figure_gallows_y,
                    figure_gallows_x + 77, figure_gallows_y + 209);
  put_image(screen, figure_gallows_x, figure_gallows_y, hanged, PutMode::Xor);
  fill_box(screen, 500, 347, 625, 370, 0);
  draw_box(screen, 500, 410, 625, 428, 6);
  pattern_fill(screen, 552, 420, plank_pattern, 6);
  play_tone(system, trapdoor_tone_hz, trapdoor_tone_clock_ticks);
  draw_box(screen, 547, 79, 548, 184, 14);
  put_image(screen, figure_gallows_x, figure_gallows_y + drop_pixels, hanged,
            PutMode::Xor);
  // Where the image's own rope fell on the longer rope the xor cancelled
  // it; drawing the rope again mends that.
  draw_box(screen, 547, 79, 548, 184, 14);
  show_lost_word(screen, images, round);
}

void show_lost_word(GraphicsScreen& screen, const ImageBank& images,
                    const RoundState& round) {
  locate(screen, lost_row, lost_column);
  set_text_colour(screen, 12);
  print_text(screen, lost_text);
  set_text_colour(screen, 11);
  for (int i = 1; i <= round.word_length; ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    if (index >= round.hidden_word.size()) {
      break;
    }
    show_word_letter(screen, images, lost_row, lost_word_column + i,
                     round.hidden_word[index]);
  }
  draw_box(screen, 5, 292, 195 + 8 * round.word_length, 332, 4);
}

void draw_gallows_stage(System& system, const ImageBank& images,
                        const RoundState& round, int k) {
  GraphicsScreen& screen = system.screen;
  switch (k) {
    case 1:
      draw_gallows_ground(screen);
      draw_gallows_floor(screen);
      break;
    case 2:
      draw_gallows_post(screen);
      break;
    case 3:
      draw_post_foot(screen);
      break;
    case 4:
      draw_gallows_beam(screen);
      break;
    case 5:
      draw_beam_brace(screen);
      break;
    case 6:
      walk_to_gallows(system, images);
      break;
    case 7:
      draw_rope(screen);
      break;
    case 8:
      hang_figure(system, images, round);
      break;
    default:
      break;
  }
}

}  // namespace pelomir
