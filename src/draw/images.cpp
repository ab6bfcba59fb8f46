// SPDX-License-Identifier: GPL-2.0-or-later
// The images drawn once at start and captured from the screen: the caron
// marks, the two question marks of the speech balloon, the highlight block
// and the little man, each drawn in the order its pieces overlap.
#include "draw/images.h"

#include <optional>

#include "draw/text.h"

namespace pelomir {

namespace {

// The small images all come from the top-left corner of the screen.
void prepare_small_images(GraphicsScreen& screen, ImageBank& images) {
  clear_screen(screen);
  images.caron_blank = capture_image(screen, 0, 0, 5, 3);

  set_pixel(screen, 0, 1, 11);
  draw_macro(screen, "C11F2E3");
  images.caron_cyan = capture_image(screen, 0, 0, 5, 3);

  // The same v again, over the cyan one.
  set_pixel(screen, 0, 1, 12);
  draw_macro(screen, "C12F2E3");
  images.caron_red = capture_image(screen, 0, 0, 5, 3);

  // The glyph's blank top and bottom lines are left out.
  clear_screen(screen);
  set_text_colour(screen, 4);
  print_text(screen, "?");
  end_line(screen);
  images.question_red = capture_image(screen, 0, 1, 7, 14);

  set_text_colour(screen, 14);
  clear_screen(screen);
  print_text(screen, "?");
  end_line(screen);
  images.question_yellow = capture_image(screen, 0, 1, 7, 14);

  fill_box(screen, 0, 0, 23, 15, 5);
  images.highlight_block = capture_image(screen, 0, 0, 23, 15);

  clear_screen(screen);
}

// The little man stands in (62,167)-(139,376) around the centre line
// x = 100: head centre (100,202), body ellipse centre (100,280).
constexpr int figure_left = 62;
constexpr int figure_top = 167;
constexpr int figure_right = 139;
constexpr int figure_bottom = 376;

void draw_hair(GraphicsScreen& screen) {
  // Each stroke is a radius line of the outer circle, cut back by the
  // same line of the inner one; only the outer end stays.
  for (int k = 0; k <= 13; ++k) {
    const double a = 2.8 - 0.18 * k;
    draw_ellipse(screen, 100, 202, 20, 8, Arc{-a, -a});
    draw_ellipse(screen, 100, 202, 14, 0, Arc{-a, -a});
  }
}

void draw_head(GraphicsScreen& screen) {
  draw_ellipse(screen, 100, 202, 15, 6, Arc{12, 10});
  draw_ellipse(screen, 100, 210, 11, 6, Arc{9.5, 12.6});
  set_pixel(screen, 88, 211, 6);
  set_pixel(screen, 112, 211, 6);
  // Clears the inner ends of the hair strokes out of the face.
  for (int r = 1; r <= 14; ++r) {
    draw_ellipse(screen, 100, 202, r, 0);
  }
}

void draw_face_and_neck(GraphicsScreen& screen) {
  // Eyes.
  draw_ellipse(screen, 95, 200, 3, 6, std::nullopt, 0.7);
  draw_ellipse(screen, 105, 200, 3, 6, std::nullopt, 0.7);
  // Eyebrows.
  draw_ellipse(screen, 95, 199, 5, 8, Arc{6.8, 8.5});
  draw_ellipse(screen, 105, 199, 5, 8, Arc{6.9, 8.8});
  // Pupils: a radius that rounds to 0 counts as 1.
  draw_ellipse(screen, 95, 200, 0.5, 11);
  draw_ellipse(screen, 105, 200, 0.5, 11);
  // Nose.
  draw_line(screen, 100, 201, 98, 209, 6);
  draw_line_to(screen, 101, 209, 6);
  // Mouth.
  draw_ellipse(screen, 100, 210, 5, 12, Arc{10, 12.1});
  draw_line(screen, 102, 213, 98, 213, 12);
  // Ears.
  draw_ellipse(screen, 87, 202, 5, 6, Arc{8.5, 10});
  draw_ellipse(screen, 113, 202, 5, 6, Arc{11.5, 13.6});
  // Neck.
  draw_box(screen, 96, 221, 104, 230, 6);
}

void draw_shirt(GraphicsScreen& screen) {
  draw_ellipse(screen, 100, 280, 50, 6, std::nullopt, 2);
  // Collar: a blue v with two brown ones inside it.
  set_pixel(screen, 90, 234, 1);
  draw_macro(screen, "c1f10e10");
  set_pixel(screen, 92, 232, 1);
  draw_macro(screen, "c6f8e8");
  set_pixel(screen, 91, 233, 1);
  draw_macro(screen, "c6f9e9");
  // Left shoulder and sleeve.
  set_pixel(screen, 94, 232, 1);
  draw_line_to(screen, 67, 239, 1);
  draw_macro(screen, "c1d2l1d2l1d2l1d50r10u41r1u1r1u1r4");
  draw_ellipse(screen, 100, 280, 50, 1, Arc{6.4, 7.6}, 2);
  // Right shoulder and sleeve.
  set_pixel(screen, 106, 232, 1);
  draw_line_to(screen, 134, 239, 1);
  draw_macro(screen, "c1d2r1d2r1d2r1d50l10u41l1u1l1u1l4");
  // Belt lines: the blue one closes the shirt, the brown one the trousers.
  draw_line(screen, 75, 274, 125, 274, 1);
  draw_line(screen, 75, 275, 125, 275, 6);
  draw_ellipse(screen, 100, 280, 50, 1, Arc{2.3, 3}, 2);
  flood_fill(screen, 100, 260, 1);
  flood_fill(screen, 116, 240, 1);
}

void draw_trousers(GraphicsScreen& screen) {
  // The legs take the place of the lower body outline.
  draw_ellipse(screen, 100, 280, 50, 0, Arc{4.92, 5.73}, 2);
  draw_ellipse(screen, 100, 280, 50, 0, Arc{3.7, 4.52}, 2);
  set_pixel(screen, 78, 304, 6);
  draw_macro(screen, "c6d60r18u34 ");
  set_pixel(screen, 122, 304, 6);
  draw_macro(screen, "c6d60l18u34 ");
  // Grey and magenta dots.
  pattern_fill(screen, 100, 290, "IAI", 6);
}

void draw_belt_and_hands(GraphicsScreen& screen) {
  fill_box(screen, 75, 274, 125, 278, 11);
  // Buckle.
  draw_ellipse(screen, 100, 276, 3, 14);
  flood_fill(screen, 100, 276, 14);
  draw_box(screen, 96, 273, 104, 279, 5);
  // Hands with fingers, the same shape on both sides.
  constexpr const char* hand = "c6d12r2u5r1d6r2u7r1d7r2u13l8";
  set_pixel(screen, 65, 296, 6);
  draw_macro(screen, hand);
  set_pixel(screen, 128, 296, 6);
  draw_macro(screen, hand);
  // Shirt front.
  draw_line(screen, 100, 242, 100, 272, 8);
}

void draw_legs_gap(GraphicsScreen& screen) {
  // Brown guide lines bound the notch for the fill, then go black and
  // open the gap between the legs.
  set_pixel(screen, 100, 320, 6);
  draw_line_to(screen, 103, 331, 6);
  set_pixel(screen, 100, 320, 6);
  draw_line_to(screen, 97, 331, 6);
  flood_fill(screen, 100, 322, 0, 6);
  set_pixel(screen, 100, 320, 0);
  draw_line_to(screen, 103, 331, 0);
  set_pixel(screen, 100, 320, 0);
  draw_line_to(screen, 97, 331, 0);
  draw_line(screen, 97, 330, 103, 330, 0);
}

void draw_buttons_and_shoes(GraphicsScreen& screen) {
  for (const int y : {245, 257, 269}) {
    draw_ellipse(screen, 100, y, 1, 14);
  }
  fill_box(screen, 83, 365, 92, 370, 15);
  fill_box(screen, 107, 365, 116, 370, 15);
  fill_box(screen, 73, 371, 94, 376, 8);
  fill_box(screen, 105, 371, 126, 376, 8);
}

void prepare_figure(GraphicsScreen& screen, ImageBank& images) {
  draw_hair(screen);
  draw_head(screen);
  draw_face_and_neck(screen);
  draw_shirt(screen);
  draw_trousers(screen);
  draw_belt_and_hands(screen);
  draw_legs_gap(screen);
  draw_buttons_and_shoes(screen);
  images.figure_image = capture_image(screen, figure_left, figure_top,
                                      figure_right, figure_bottom);
  // Stamping him once more in xor leaves the screen black.
  put_image(screen, figure_left, figure_top, images.figure_image, PutMode::Xor);
}

}  // namespace

void prepare_images(GraphicsScreen& screen, ImageBank& images) {
  prepare_small_images(screen, images);
  prepare_figure(screen, images);
}

}  // namespace pelomir
