// The window and its picture pipeline. The game draws palette numbers
// 0-15 into a 640x480 buffer; present() turns them into 32-bit ARGB with
// the standard palette, streams them into a texture of the same size, and
// the renderer copies that texture onto the window. The renderer works in
// a 640x480 logical size with integer scaling, so every screen pixel
// becomes a crisp square of whole window pixels (nearest neighbour), and
// a window of another shape gets black bars instead of a blur. A new
// picture sends on only the rectangle that changed: converting, scaling
// and presenting the whole screen for a blinking mark would cost more
// than everything else a waiting game does.
#include "platform/sdl/sdl_video.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "draw/palette.h"
#include "platform/sdl/changed_area.h"
#include "platform/sdl/sdl_machine.h"

namespace pelomir {
namespace {

const char* const window_title = "Pelomir";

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

SdlVideo::SdlVideo() : argb_(screen_width * screen_height, 0xFF000000u) {
  try {
    open();
  } catch (...) {
    release();
    throw;
  }
}

SdlVideo::~SdlVideo() {
  release();
}

void SdlVideo::open() {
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
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                               SDL_TEXTUREACCESS_STREAMING, screen_width,
                               screen_height);
  if (texture_ == nullptr) {
    fail("cannot make the screen texture");
  }
  SDL_RendererInfo info{};
  keeps_picture_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                   std::strcmp(info.name, "software") == 0;
  connection_fd_ = x11_connection_fd(window_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Black until the game's first picture.
  redraw();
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
  std::optional<ScreenArea> area = ScreenArea{};
  if (has_picture_) {
    area = changed_area(shown_, pixels);
    if (!area) {
      return area;
    }
  }
  shown_ = pixels;
  indexed_to_argb(pixels, argb_.data());
  const SDL_Rect rect{area->left, area->top, area->right - area->left + 1,
                      area->bottom - area->top + 1};
  SDL_UpdateTexture(texture_, &rect,
                    argb_.data() + rect.y * screen_width + rect.x,
                    screen_width * static_cast<int>(sizeof(std::uint32_t)));
  if (!has_picture_ || !keeps_picture_) {
    has_picture_ = true;
    redraw();
    return area;
  }
  SDL_RenderCopy(renderer_, texture_, &rect, &rect);
  SDL_RenderPresent(renderer_);
  return area;
}

void SdlVideo::redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (has_picture_) {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  }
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
