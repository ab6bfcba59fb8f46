// SPDX-License-Identifier: GPL-2.0-or-later
// The picture drawn onto a window's surface: palette numbers converted
// and scaled to whole squares of surface pixels, centred, black round it,
// and where on the surface a screen area lands.
#pragma once

#include <SDL.h>

#include <vector>

#include "machine/changed_area.h"
#include "machine/machine.h"

namespace pelomir {

class ScaledPicture {
 public:
  ScaledPicture() = default;
  ~ScaledPicture();
  ScaledPicture(const ScaledPicture&) = delete;
  ScaledPicture& operator=(const ScaledPicture&) = delete;

  // Whether `surface` is not the one drawn on whole last, or has another
  // size now.
  bool needs_whole(const SDL_Surface* surface) const;
  // Clears `surface` to black and places the picture on it at the largest
  // whole scale that fits; draws `pixels` there unless `black`.
  void draw_whole(SDL_Surface* surface, const Pixels& pixels, bool black);
  // Draws `areas` of `pixels` where draw_whole placed the picture.
  void draw_areas(SDL_Surface* surface, const Pixels& pixels,
                  const std::vector<ScreenArea>& areas);
  // The surface pixels of `areas` on the surface drawn on whole last.
  std::vector<SDL_Rect> surface_rects(
      const std::vector<ScreenArea>& areas) const;
  int width() const { return drawn_width_; }
  int height() const { return drawn_height_; }

 private:
  // Every screen pixel a square of `scale` surface pixels, the picture's
  // top left at (origin_x, origin_y).
  struct Placement {
    int scale = 1;
    int origin_x = 0;
    int origin_y = 0;
  };

  const SDL_Surface* drawn_on_ = nullptr;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
  Placement placement_;
  // Only for a surface the picture cannot be scaled into directly (not
  // 32-bit 0xXXRRGGBB, or smaller than the screen): the picture in 32-bit
  // colour, which SDL scales and converts onto the surface.
  SDL_Surface* picture_ = nullptr;
};

}  // namespace pelomir
