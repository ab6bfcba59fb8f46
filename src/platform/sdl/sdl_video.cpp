// SPDX-License-Identifier: GPL-2.0-or-later
// The window and its picture pipeline. The game draws palette numbers
// 0-15 into a 640x480 buffer; show() converts what changed with the
// palette's one conversion straight onto the window's surface, every
// screen pixel a crisp square of whole window pixels at the largest whole
// scale that fits, the picture centred with black bars round it
// (scaled_picture.h), and only those rectangles go on to the display. There is
// no renderer and no texture: the surface is the one picture in colour, and the
// palette numbers last shown (to find what changed, and to draw a new surface
// after a resize) the other copy of the screen. Converting, scaling and
// presenting the whole screen for a blinking mark would cost more than
// everything else a waiting game does.
//
// Which surface that is depends on SDL's video driver (window_path.h):
// on X11 the framebuffer SDL keeps for the window, shared with the
// server; on Wayland, where SDL keeps none, buffers of shared memory of
// our own on a surface of our own (wayland_buffers.h), drawn at the
// window's size in pixels so
// that on a HiDPI output every screen pixel is still a whole block; on
// any other driver SDL's accelerated framebuffer, the surface kept in a
// texture of one of its renderers. A user who wants the surface shown
// through a renderer sets SDL_FRAMEBUFFER_ACCELERATION (to 1 or a
// renderer's name) or SDL_RENDER_DRIVER.
#include "platform/sdl/sdl_video.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#include "machine/changed_area.h"
#include "machine/messages.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/window_scale.h"

namespace pelomir {
namespace {

const char* const window_title = "Pelomir";
// Changes this many unchanged columns apart go on as separate areas: less
// than this, and the extra copy costs more than the columns it saves.
constexpr int split_gap_columns = 32;

[[noreturn]] void fail(const std::string& what) {
  throw SdlStartError(what + ": " + SDL_GetError());
}

// A hint as the user left it: from the environment or set before the
// window opens; none when unset or empty.
std::optional<std::string> user_hint(const char* hint) {
  const char* value = SDL_GetHint(hint);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

std::string current_video_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

#if defined(PELOMIR_WAYLAND_BUFFERS)
constexpr bool wayland_buffers_built = true;
#else
constexpr bool wayland_buffers_built = false;
#endif

// The first window's size, known before the window exists, so that it
// opens at its size, in its place, shown: no hidden window resized and
// moved first. The frame the desktop gives it is not known before it is
// shown (and never on Wayland); a usual one is assumed (window_scale.h).
// The window's pixels for each desktop unit are known only once it
// exists (hidden), from its size in both.
FirstWindow start_window(const WindowFrame& frame, double pixels_per_unit) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return FirstWindow{screen_width, screen_height, 1};
  }
  return first_window(usable.w, usable.h, frame, pixels_per_unit);
}

double pixels_per_unit(SDL_Window* window) {
  int width = 0;
  int pixel_width = 0;
  SDL_GetWindowSize(window, &width, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixel_width, nullptr);
  return width > 0 && pixel_width > 0 ? static_cast<double>(pixel_width) / width
                                      : 1.0;
}

// The frame the desktop gave the shown window, none while it is unknown.
std::optional<WindowFrame> shown_frame(SDL_Window* window) {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom,
                               &frame.right) != 0 ||
      (frame.top == 0 && frame.left == 0 && frame.bottom == 0 &&
       frame.right == 0)) {
    return std::nullopt;
  }
  return frame;
}

// Xlib's display of the window, or null when it is not on X11.
void* x11_display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    return info.info.x11.display;
  }
#else
  (void)window;
#endif
  return nullptr;
}

}  // namespace

SdlVideo::SdlVideo(bool fullscreen) {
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

// The window opens at its size, in its place, and its first picture is
// its surface cleared to black: nothing before it that a bare SDL window
// does not do.
void SdlVideo::open(bool fullscreen) {
  choose_path();
  const FirstWindow first = start_window(assumed_frame, 1.0);
  // Where a window has a size in pixels of its own (a HiDPI output on
  // Wayland) the picture is drawn at that size; the window's own surface
  // on X11 is always in pixels.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (choice_.path != WindowPath::window_surface) {
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  }
  // Made at its size and place, shown once its smallest size is set: set
  // on a shown window, SDL moves, resizes and raises it once more.
  window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, first.width, first.height,
                             flags);
  if (window_ == nullptr) {
    fail(_("cannot open the window"));
  }
  SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
  // On an output of a fractional scale (1.5: three pixels for two units)
  // the window is sized, still hidden, so that its pixels hold the
  // picture at a whole scale.
  const double ratio = pixels_per_unit(window_);
  FirstWindow sized = first;
  if (ratio != 1.0) {
    sized = start_window(assumed_frame, ratio);
    if (sized.width != first.width || sized.height != first.height) {
      SDL_SetWindowSize(window_, sized.width, sized.height);
    }
  }
  SDL_ShowWindow(window_);
  // A desktop whose frame does not leave the assumed room gets the
  // window at the size its own frame leaves room for.
  if (const std::optional<WindowFrame> frame = shown_frame(window_)) {
    const FirstWindow framed = start_window(*frame, ratio);
    if ((framed.width != sized.width || framed.height != sized.height) &&
        !fullscreen) {
      SDL_SetWindowSize(window_, framed.width, framed.height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED);
    }
  }
  x11_display_ = x11_display(window_);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (x11_display_ != nullptr) {
    connection_fd_ = ConnectionNumber(static_cast<Display*>(x11_display_));
  }
#endif
  // Full screen the way Alt+Enter makes it, from the window just shown,
  // so that Alt+Enter brings back that window.
  if (fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  const std::string driver = current_video_driver();
  if (choice_.path == WindowPath::wayland_buffers) {
    wayland_ = WaylandBuffers::open(window_);
    committed_.reset();
    if (wayland_ != nullptr) {
      // Black until the game's first picture, as below.
      present_buffer();
      if (!buffer_behind_) {
        return;
      }
      wayland_.reset();
    }
    // No buffers of our own after all: the way a build without them
    // takes (SDL's renderer, unless the user forbade one).
    choice_ = choose_window_path(driver,
                                 {user_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION),
                                  user_hint(SDL_HINT_RENDER_DRIVER)},
                                 false);
    if (choice_.framebuffer_acceleration) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION,
                  choice_.framebuffer_acceleration->c_str());
    }
  }
  SDL_ClearError();
  SDL_Surface* const surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    throw SdlStartError(std::string(_("cannot draw in the window")) + ": " +
                        window_failure_reason(driver, choice_, SDL_GetError()));
  }
  // Black until the game's first picture, which (the screen just opened)
  // is black too and so costs nothing more.
  picture_.draw_whole(surface, shown_, black_);
  SDL_UpdateWindowSurface(window_);
}

// Before the window exists: the user's settings are read as the user left
// them (the machine sets neither), and the choice is handed to SDL, which
// reads it when the window's surface is first asked for.
void SdlVideo::choose_path() {
  // The hints of a user who set them to the value we would set are the
  // user's all the same: read before ours are set.
  choice_ = choose_window_path(current_video_driver(),
                               {user_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION),
                                user_hint(SDL_HINT_RENDER_DRIVER)},
                               wayland_buffers_built);
  if (choice_.framebuffer_acceleration) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION,
                choice_.framebuffer_acceleration->c_str());
  }
}

bool SdlVideo::display_events_queued() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Xlib's own count, read without a call into Xlib or the server.
  return x11_display_ != nullptr &&
         QLength(static_cast<Display*>(x11_display_)) > 0;
#else
  return false;
#endif
}

void SdlVideo::release() {
  wayland_.reset();  // before the window whose surface shows them
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);  // and its surface with it
    window_ = nullptr;
  }
}

SdlVideo::WindowSurface SdlVideo::surface() {
  SDL_Surface* const surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    return {};
  }
  if (picture_.needs_whole(surface)) {
    picture_.draw_whole(surface, shown_, black_);
    return {surface, true};
  }
  return {surface, false};
}

std::optional<ScreenArea> SdlVideo::show(const Pixels& pixels) {
  changed_ = changed_areas(shown_, pixels, split_gap_columns);
  const std::vector<ScreenArea>& areas = changed_;
  if (areas.empty()) {
    if (buffer_behind_) {
      present_buffer();
    }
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
  black_ = false;
  if (wayland_ != nullptr) {
    present_buffer();
    return bounds;
  }
  const WindowSurface target = surface();
  if (target.surface == nullptr) {
    return bounds;  // drawn when the window has a surface again
  }
  if (target.drawn_whole) {
    SDL_UpdateWindowSurface(window_);
    return bounds;
  }
  picture_.draw_areas(target.surface, shown_, areas);
  present_areas(areas);
  return bounds;
}

// The window's surface holds the whole picture, so only the changed
// rectangles need to go to the display: a blink then moves a few hundred
// bytes instead of the whole window.
void SdlVideo::present_areas(const std::vector<ScreenArea>& areas) {
  const std::vector<SDL_Rect> rects = picture_.surface_rects(areas);
  // A surface made invalid by a resize not yet taken in refuses; the
  // picture then goes whole onto the new one.
  if (!rects.empty() &&
      SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                   static_cast<int>(rects.size())) != 0) {
    redraw();
  }
}

// A free buffer holds an older picture (or none): what differs from the
// picture now is drawn on it, and only that is damage. The buffers are
// at the window's size in pixels, which on a HiDPI output is a whole
// multiple of its size on the desktop; SDL gives the surface that scale.
void SdlVideo::present_buffer() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  WaylandBuffers::Buffer* const buffer = wayland_->take(width, height);
  if (buffer == nullptr) {
    buffer_behind_ = true;  // shown when one is free again
    return;
  }
  buffer_behind_ = false;
  std::vector<SDL_Rect> damage;
  if (!buffer->held || !committed_ || picture_.width() != width ||
      picture_.height() != height) {
    picture_.draw_whole(buffer->surface, shown_, black_);
    damage.push_back(SDL_Rect{0, 0, width, height});
  } else {
    // Drawn: what the buffer lacks. Damaged: that, and what differs from
    // the picture the compositor shows now (from another buffer).
    const std::vector<ScreenArea> areas =
        changed_areas(*buffer->held, shown_, split_gap_columns);
    std::vector<ScreenArea> differs =
        changed_areas(*committed_, shown_, split_gap_columns);
    if (areas.empty() && differs.empty() && wayland_->shown_width() == width &&
        wayland_->shown_height() == height) {
      return;  // the picture it holds is the one on the screen
    }
    picture_.draw_areas(buffer->surface, shown_, areas);
    damage = picture_.surface_rects(areas);
    for (const SDL_Rect& rect : picture_.surface_rects(differs)) {
      damage.push_back(rect);
    }
  }
  buffer->held = shown_;
  committed_ = shown_;
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  const int scale = window_width > 0 && width % window_width == 0 &&
                            height == width / window_width * window_height
                        ? width / window_width
                        : 0;
  wayland_->commit(buffer, damage, scale);
}

void SdlVideo::redraw() {
  if (wayland_ != nullptr) {
    // The compositor keeps the picture it was given; a new size (or a
    // picture still waiting for a buffer) needs one.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (buffer_behind_ || width != wayland_->shown_width() ||
        height != wayland_->shown_height()) {
      present_buffer();
    }
    return;
  }
  if (surface().surface != nullptr) {
    SDL_UpdateWindowSurface(window_);
  }
}

void SdlVideo::toggle_fullscreen() {
  const bool full =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
      SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw();
}

}  // namespace pelomir
