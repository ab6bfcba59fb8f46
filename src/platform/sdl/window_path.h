// SPDX-License-Identifier: GPL-2.0-or-later
// Which way the window's picture takes to the screen on each SDL video
// driver, decided from the driver's name and the user's own SDL settings
// alone (sdl_video.cpp follows it), and what to say when that way fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelomir {

enum class WindowPath {
  // The window's own surface, the framebuffer the driver keeps for it
  // (on X11 shared with the server), and no renderer.
  window_surface,
  // Buffers of shared memory handed to the Wayland compositor: the same
  // surface drawn by the game, and no renderer either.
  wayland_buffers,
  // The window's surface kept by SDL in a texture of one of its renderers
  // (SDL's accelerated framebuffer), for drivers with no framebuffer.
  accelerated_surface,
};

// The user's own SDL settings, as found in the environment or set as
// hints before the window opens; none when not set (or set empty).
struct UserVideoHints {
  std::optional<std::string> framebuffer_acceleration;
  std::optional<std::string> render_driver;
};

struct WindowChoice {
  WindowPath path = WindowPath::window_surface;
  // The value SDL_FRAMEBUFFER_ACCELERATION is to be given before the
  // window's surface is first asked for; none leaves the user's own.
  std::optional<std::string> framebuffer_acceleration;
};

// Whether SDL's video driver of this name keeps a framebuffer of its own
// for a window (x11; its offscreen and dummy drivers).
bool has_own_framebuffer(std::string_view video_driver);

// The way for `video_driver`: the window's own surface where the driver
// has a framebuffer, buffers of our own on Wayland, SDL's accelerated
// framebuffer elsewhere. A user's SDL_FRAMEBUFFER_ACCELERATION is kept as
// it is and decides between the surface and a renderer; a user's
// SDL_RENDER_DRIVER (other than "software", which the window's own
// surface is) names the renderer that shows the surface.
// `wayland_buffers_built` says whether this build can make Wayland buffers.
WindowChoice choose_window_path(std::string_view video_driver,
                                const UserVideoHints& user,
                                bool wayland_buffers_built);

// Why the window has no surface to draw on, for "cannot draw in the
// window: ...": SDL's reason when it gave one, else what was tried.
std::string window_failure_reason(std::string_view video_driver,
                                  const WindowChoice& choice,
                                  std::string_view sdl_error);

}  // namespace pelomir
