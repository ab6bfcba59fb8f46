// The window and its picture pipeline. The game draws palette numbers
// 0-15 into a 640x480 buffer; present() turns them into 32-bit ARGB with
// the standard palette, streams them into a texture of the same size, and
// the renderer copies that texture onto the window. The renderer works in
// a 640x480 logical size with integer scaling, so every screen pixel
// becomes a crisp square of whole window pixels (nearest neighbour), and
// a window of another shape gets black bars instead of a blur. A new
// picture sends on only the rectangles that changed: converting, scaling
// and presenting the whole screen for a blinking mark would cost more
// than everything else a waiting game does. With the software renderer
// (the usual one) those rectangles are scaled straight onto the window's
// surface and only they go to the display; the texture keeps the whole
// picture for a redraw after an expose, a resize or a switch.
#include "platform/sdl/sdl_video.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "machine/changed_area.h"
#include "machine/palette.h"
#include "platform/sdl/sdl_machine.h"

namespace pelomir {
namespace {

const char* const window_title = "Pelomir";
// Changes this many unchanged columns apart go on as separate areas: less
// than this, and the extra copy costs more than the columns it saves.
constexpr int split_gap_columns = 32;

[[noreturn]] void fail(const std::string& what) {
  throw SdlStartError(what + ": " + SDL_GetError());
}

// The largest whole multiple of 640x480 that fits the desktop's usable
// area (less the window frame when the system tells it in advance).
int start_scale(SDL_Window* window) {
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0) {
    display = 0;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    return 1;
  }
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  const int width = usable.w - left - right;
  const int height = usable.h - top - bottom;
  return std::max(1, std::min(width / screen_width, height / screen_height));
}

// The window's own layout when it is 0xXXRRGGBB as well, so the copy to
// the window needs no conversion; the values written are the same.
Uint32 texture_format(SDL_Window* window) {
  const Uint32 window_format = SDL_GetWindowPixelFormat(window);
  if (window_format == SDL_PIXELFORMAT_RGB888) {
    return window_format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// Where the edge before screen pixel `at` lies in the window, for a
// viewport that begins `offset` screen pixels in.
int window_pixel(int offset, int at, float scale) {
  return static_cast<int>(static_cast<float>(offset + at) * scale);
}

SDL_Rect rect_of(const ScreenArea& area) {
  return SDL_Rect{area.left, area.top, area.right - area.left + 1,
                  area.bottom - area.top + 1};
}

int x11_connection_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

}  // namespace

SdlVideo::SdlVideo(bool fullscreen)
    : argb_(screen_width * screen_height, 0xFF000000u) {
  try {
    open(fullscreen);
  } catch (...) {
    release();
    throw;
  }
}

SdlVideo::~SdlVideo() {
  release();
}

void SdlVideo::open(bool fullscreen) {
  window_ = SDL_CreateWindow(
      window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      screen_width, screen_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    fail("cannot open the window");
  }
  const int scale = start_scale(window_);
  SDL_SetWindowSize(window_, screen_width * scale, screen_height * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED,
                        SDL_WINDOWPOS_CENTERED);
  SDL_SetWindowMinimumSize(window_, screen_width, screen_height);

  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    fail("cannot draw in the window");
  }
  SDL_RenderSetLogicalSize(renderer_, screen_width, screen_height);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  texture_ = SDL_CreateTexture(renderer_, texture_format(window_),
                               SDL_TEXTUREACCESS_STREAMING, screen_width,
                               screen_height);
  if (texture_ == nullptr) {
    fail("cannot make the screen texture");
  }
  // The picture is opaque: copied, never blended.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  keeps_picture_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                   std::strcmp(info.name, "software") == 0;
  connection_fd_ = x11_connection_fd(window_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Full screen the way Alt+Enter makes it, from the window just shown,
  // so that Alt+Enter brings back that window.
  if (fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  // Black until the game's first picture, which (the screen just opened)
  // is black too and so costs nothing more. The texture holds that black
  // picture; the window needs only clearing.
  SDL_UpdateTexture(texture_, nullptr, argb_.data(),
                    screen_width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::release() {
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

std::optional<ScreenArea> SdlVideo::show(const Pixels& pixels) {
  const std::vector<ScreenArea> areas =
      changed_areas(shown_, pixels, split_gap_columns);
  if (areas.empty()) {
    return std::nullopt;
  }
  ScreenArea bounds = areas.front();
  for (const ScreenArea& area : areas) {
    bounds.left = std::min(bounds.left, area.left);
    bounds.top = std::min(bounds.top, area.top);
    bounds.right = std::max(bounds.right, area.right);
    bounds.bottom = std::max(bounds.bottom, area.bottom);
  }
  // Outside the areas the pictures are the same.
  const std::size_t first = static_cast<std::size_t>(bounds.top) * screen_width;
  const std::size_t end =
      static_cast<std::size_t>(bounds.bottom + 1) * screen_width;
  std::copy(pixels.begin() + first, pixels.begin() + end,
            shown_.begin() + first);
  for (const ScreenArea& area : areas) {
    // Only the area: a blink would otherwise convert the whole screen for
    // a few dozen pixels.
    indexed_to_argb(pixels, area.left, area.top, area.right, area.bottom,
                    argb_.data());
    const SDL_Rect rect = rect_of(area);
    SDL_UpdateTexture(texture_, &rect,
                      argb_.data() + rect.y * screen_width + rect.x,
                      screen_width * static_cast<int>(sizeof(std::uint32_t)));
  }
  if (!keeps_picture_) {
    redraw();
    return bounds;
  }
  if (!draw_on_surface(areas)) {
    for (const ScreenArea& area : areas) {
      const SDL_Rect rect = rect_of(area);
      SDL_RenderCopy(renderer_, texture_, &rect, &rect);
    }
  }
  present_areas(areas);
  return bounds;
}

// The software renderer draws on the window's surface. Where that is in
// the texture's own layout and the scale is whole, the changed areas are
// scaled straight into it: SDL's general scaling copy costs several times
// as much. The texture keeps the picture for a redraw all the same.
bool SdlVideo::draw_on_surface(const std::vector<ScreenArea>& areas) {
  SDL_Rect viewport{};
  float scale_x = 0.0f;
  float scale_y = 0.0f;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
  const int scale = static_cast<int>(scale_x);
  if (scale < 1 || static_cast<float>(scale) != scale_x || scale_x != scale_y ||
      SDL_RenderFlush(renderer_) != 0) {
    return false;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || SDL_MUSTLOCK(surface) ||
      (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
       surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
    return false;
  }
  const int origin_x = viewport.x * scale;
  const int origin_y = viewport.y * scale;
  if (origin_x < 0 || origin_y < 0 ||
      origin_x + screen_width * scale > surface->w ||
      origin_y + screen_height * scale > surface->h) {
    return false;
  }
  auto* const surface_bytes = static_cast<std::uint8_t*>(surface->pixels);
  const auto pitch = static_cast<std::size_t>(surface->pitch);
  for (const ScreenArea& area : areas) {
    const int width = area.right - area.left + 1;
    const std::size_t line_bytes =
        static_cast<std::size_t>(width * scale) * sizeof(std::uint32_t);
    const std::size_t left_bytes =
        static_cast<std::size_t>(origin_x + area.left * scale) *
        sizeof(std::uint32_t);
    for (int y = area.top; y <= area.bottom; ++y) {
      std::uint8_t* const start =
          surface_bytes +
          static_cast<std::size_t>(origin_y + y * scale) * pitch + left_bytes;
      auto* const line = reinterpret_cast<std::uint32_t*>(start);
      const std::uint32_t* const from =
          argb_.data() + static_cast<std::size_t>(y) * screen_width + area.left;
      for (int x = 0; x < width; ++x) {
        for (int k = 0; k < scale; ++k) {
          line[x * scale + k] = from[x];
        }
      }
      for (int k = 1; k < scale; ++k) {
        std::memcpy(start + static_cast<std::size_t>(k) * pitch, start,
                    line_bytes);
      }
    }
  }
  return true;
}

// The window's surface holds the whole picture, so only the changed
// rectangles need to go to the display: a blink then moves a few hundred
// bytes instead of the whole window.
void SdlVideo::present_areas(const std::vector<ScreenArea>& areas) {
  SDL_Rect viewport{};
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  int width = 0;
  int height = 0;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
  if (SDL_RenderFlush(renderer_) != 0 ||
      SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_RenderPresent(renderer_);
    return;
  }
  std::vector<SDL_Rect> rects;
  for (const ScreenArea& area : areas) {
    // A window pixel of margin round each area makes up for rounding.
    const int left =
        std::max(0, window_pixel(viewport.x, area.left, scale_x) - 1);
    const int top =
        std::max(0, window_pixel(viewport.y, area.top, scale_y) - 1);
    const int right =
        std::min(width, window_pixel(viewport.x, area.right + 1, scale_x) + 1);
    const int bottom = std::min(
        height, window_pixel(viewport.y, area.bottom + 1, scale_y) + 1);
    if (right > left && bottom > top) {
      rects.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
  }
  // A surface made invalid by a resize not yet taken in refuses; the
  // whole present then goes the usual way.
  if (rects.empty() ||
      SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                   static_cast<int>(rects.size())) != 0) {
    SDL_RenderPresent(renderer_);
  }
}

void SdlVideo::redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::toggle_fullscreen() {
  const bool full =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
      SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw();
}

}  // namespace pelomir
