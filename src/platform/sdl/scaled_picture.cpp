// SPDX-License-Identifier: GPL-2.0-or-later
// The picture onto a surface (see scaled_picture.h): straight into a
// 32-bit XRGB surface row by row, each row converted once and spread out
// in place; onto any other through SDL's scaled blit.
#include "platform/sdl/scaled_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/palette.h"

namespace pelomir {
namespace {

constexpr ScreenArea whole_screen{0, 0, screen_width - 1, screen_height - 1};

// Whether the palette's 0xAARRGGBB values can be written into `surface`
// as they are, the picture scaled by `scale` whole inside it with its top
// left at (origin_x, origin_y).
bool takes_argb(const SDL_Surface& surface, int scale, int origin_x,
                int origin_y) {
  const Uint32 format = surface.format->format;
  return !SDL_MUSTLOCK(&surface) &&
         (format == SDL_PIXELFORMAT_RGB888 ||
          format == SDL_PIXELFORMAT_ARGB8888) &&
         surface.pitch % 4 == 0 && origin_x >= 0 && origin_y >= 0 &&
         origin_x + screen_width * scale <= surface.w &&
         origin_y + screen_height * scale <= surface.h;
}

// Converts row `y` of `area` into the surface scaled by `scale`, with the
// picture's top left at (origin_x, origin_y). The conversion writes a
// whole screen's layout (pixel (x, y) at out[y * 640 + x]); it is handed
// the place on the surface where this row's pixels are to lie, at the end
// of the row's scaled span, and the row is then spread out in place from
// the front: each pixel is read before the spreading reaches it. The
// picture lies wholly inside the surface, whose rows are at least 640
// pixels wide, so that place minus y * 640 + left is inside it too.
void scale_row(SDL_Surface& surface, int scale, int origin_x, int origin_y,
               const Pixels& pixels, const ScreenArea& area, int y) {
  const int width = area.right - area.left + 1;
  auto* const start = reinterpret_cast<std::uint32_t*>(
      static_cast<std::uint8_t*>(surface.pixels) +
      static_cast<std::size_t>(origin_y + y * scale) *
          static_cast<std::size_t>(surface.pitch) +
      static_cast<std::size_t>(origin_x + area.left * scale) *
          sizeof(std::uint32_t));
  std::uint32_t* const converted =
      start + static_cast<std::size_t>((scale - 1) * width);
  indexed_to_argb(pixels, area.left, y, area.right, y,
                  converted - (static_cast<std::size_t>(y) * screen_width +
                               static_cast<std::size_t>(area.left)));
  if (scale > 1) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = converted[x];
      std::fill_n(start + static_cast<std::size_t>(x * scale), scale, colour);
    }
  }
  const std::size_t line_bytes =
      static_cast<std::size_t>(width * scale) * sizeof(std::uint32_t);
  for (int k = 1; k < scale; ++k) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(start) +
                    static_cast<std::size_t>(k) *
                        static_cast<std::size_t>(surface.pitch),
                start, line_bytes);
  }
}

}  // namespace

ScaledPicture::~ScaledPicture() {
  if (picture_ != nullptr) {
    SDL_FreeSurface(picture_);
  }
}

bool ScaledPicture::needs_whole(const SDL_Surface* surface) const {
  return surface != drawn_on_ || surface->w != drawn_width_ ||
         surface->h != drawn_height_;
}

void ScaledPicture::draw_whole(SDL_Surface* surface, const Pixels& pixels,
                               bool black) {
  const int scale = std::max(
      1, std::min(surface->w / screen_width, surface->h / screen_height));
  placement_ = Placement{scale, (surface->w - screen_width * scale) / 2,
                         (surface->h - screen_height * scale) / 2};
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  drawn_on_ = surface;
  drawn_width_ = surface->w;
  drawn_height_ = surface->h;
  if (!black) {
    draw_areas(surface, pixels, {whole_screen});
  }
}

void ScaledPicture::draw_areas(SDL_Surface* surface, const Pixels& pixels,
                               const std::vector<ScreenArea>& areas) {
  const Placement& at = placement_;
  if (takes_argb(*surface, at.scale, at.origin_x, at.origin_y)) {
    for (const ScreenArea& area : areas) {
      for (int y = area.top; y <= area.bottom; ++y) {
        scale_row(*surface, at.scale, at.origin_x, at.origin_y, pixels, area,
                  y);
      }
    }
    return;
  }
  if (picture_ == nullptr) {
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, screen_width, screen_height,
                                              32, SDL_PIXELFORMAT_ARGB8888);
    if (picture_ == nullptr ||
        picture_->pitch != screen_width * static_cast<int>(sizeof(Uint32))) {
      return;  // nothing to draw with; the surface stays as it was
    }
    SDL_SetSurfaceBlendMode(picture_, SDL_BLENDMODE_NONE);
  }
  auto* const argb = static_cast<std::uint32_t*>(picture_->pixels);
  for (const ScreenArea& area : areas) {
    indexed_to_argb(pixels, area.left, area.top, area.right, area.bottom, argb);
    SDL_Rect from{area.left, area.top, area.right - area.left + 1,
                  area.bottom - area.top + 1};
    SDL_Rect to{at.origin_x + area.left * at.scale,
                at.origin_y + area.top * at.scale, from.w * at.scale,
                from.h * at.scale};
    SDL_BlitScaled(picture_, &from, surface, &to);
  }
}

std::vector<SDL_Rect> ScaledPicture::surface_rects(
    const std::vector<ScreenArea>& areas) const {
  const Placement& at = placement_;
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (const ScreenArea& area : areas) {
    const int left = std::max(0, at.origin_x + area.left * at.scale);
    const int top = std::max(0, at.origin_y + area.top * at.scale);
    const int right =
        std::min(drawn_width_, at.origin_x + (area.right + 1) * at.scale);
    const int bottom =
        std::min(drawn_height_, at.origin_y + (area.bottom + 1) * at.scale);
    if (right > left && bottom > top) {
      rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
  }
  return rects;
}

}  // namespace pelomir
