// The window the screen is shown in (see sdl_video.cpp for the way a
// picture travels from the palette numbers to the desktop).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/changed_area.h"
#include "machine/machine.h"

namespace pelomir {

class SdlVideo {
 public:
  // Needs SDL's video subsystem; throws SdlStartError. A window opened
  // `fullscreen` covers the desktop as Alt+Enter leaves it.
  explicit SdlVideo(bool fullscreen = false);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Shows a picture; only what changed since the last one is redrawn.
  // Returns the bounds of what was sent on, none when the picture was
  // already shown.
  std::optional<ScreenArea> show(const Pixels& pixels);
  // Shows the last picture again (after an expose, a resize, a switch).
  void redraw();
  void toggle_fullscreen();
  SDL_Window* window() const { return window_; }
  // The display connection's file descriptor when the window is on X11
  // (input arrives there), else -1.
  int connection_fd() const { return connection_fd_; }

 private:
  void open(bool fullscreen);
  void release();
  bool draw_on_surface(const std::vector<ScreenArea>& areas);
  void present_areas(const std::vector<ScreenArea>& areas);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> argb_;
  Pixels shown_{};  // what the texture holds: black (0) at first
  int connection_fd_ = -1;
  // The software renderer draws straight onto the window's surface, which
  // keeps its picture from one present to the next.
  bool keeps_picture_ = false;
};

}  // namespace pelomir
