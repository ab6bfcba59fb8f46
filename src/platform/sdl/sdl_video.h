// SPDX-License-Identifier: GPL-2.0-or-later
// The window the screen is shown in (see sdl_video.cpp for the way a
// picture travels from the palette numbers to the desktop).
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "machine/changed_area.h"
#include "machine/machine.h"
#include "platform/sdl/scaled_picture.h"
#include "platform/sdl/wayland_buffers.h"
#include "platform/sdl/window_path.h"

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
  // The areas the last show() found changed (none when it was the same).
  const std::vector<ScreenArea>& changed() const { return changed_; }
  // Shows the last picture again (after an expose, a resize, a switch),
  // or the one still waiting for a buffer.
  void redraw();
  // Whether a picture waits for a buffer the compositor has not given back
  // yet (Wayland): redraw() shows it once one is free. Its release wakes
  // no wait, so a waiting game looks again soon.
  bool picture_waiting() const { return buffer_behind_; }
  void toggle_fullscreen();
  SDL_Window* window() const { return window_; }
  // The way the picture takes to the screen (window_path.h).
  WindowPath path() const { return choice_.path; }
  // The display connection's file descriptor when the window is on X11
  // (input arrives there), else -1.
  int connection_fd() const { return connection_fd_; }
  // Whether Xlib holds events read off the connection that SDL has not
  // taken in yet (drawing waits for the X server and reads meanwhile);
  // false without an X11 connection.
  bool display_events_queued() const;

 private:
  struct WindowSurface {
    SDL_Surface* surface = nullptr;  // none when SDL has none to give
    bool drawn_whole = false;        // a new one, drawn whole just now
  };

  void open(bool fullscreen);
  // Decides the picture's way once SDL's video driver is known, and gives
  // SDL its framebuffer setting for it.
  void choose_path();
  void release();
  // The window's surface, drawn whole afresh when SDL has made a new one
  // (after a resize).
  WindowSurface surface();
  // Sends the window pixels of `areas` to the display.
  void present_areas(const std::vector<ScreenArea>& areas);
  // On Wayland: brings a free buffer up to the picture and shows it.
  void present_buffer();

  SDL_Window* window_ = nullptr;
  Pixels shown_{};         // the picture on the window: black (0) at first
  ScaledPicture picture_;  // how it lies on the surface drawn on last
  bool black_ = true;      // nothing but black shown yet
  int connection_fd_ = -1;
  void* x11_display_ = nullptr;  // Xlib's Display, when on X11
  WindowChoice choice_;
  std::unique_ptr<WaylandBuffers> wayland_;  // on that path only
  bool buffer_behind_ = false;  // a picture no free buffer took yet
  // On Wayland: the picture of the buffer committed last, which the
  // compositor shows (none before the first). A free buffer may hold an
  // older one, so a commit damages what differs from both.
  std::optional<Pixels> committed_;
  std::vector<ScreenArea> changed_;
};

}  // namespace pelomir
