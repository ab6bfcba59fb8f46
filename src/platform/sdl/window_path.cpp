// SPDX-License-Identifier: GPL-2.0-or-later
// The choice of the window's way to the screen (see window_path.h). SDL
// reads SDL_FRAMEBUFFER_ACCELERATION when a window's surface is first
// asked for, after its video driver is known, so the choice can wait for
// the driver's name.
#include "platform/sdl/window_path.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "machine/messages.h"

namespace pelomir {
namespace {

// SDL 2's drivers that make a window's framebuffer themselves; on every
// other (wayland, kmsdrm, vivante, ...) the window's surface exists only
// through a renderer.
constexpr std::string_view framebuffer_drivers[] = {
    "x11", "offscreen", "dummy", "evdev", "windows", "cocoa", "haiku"};

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// SDL's own reading of the hint: "0", "false" and "software" ask for no
// renderer; anything else for one.
bool forbids_renderer(std::string_view framebuffer_acceleration) {
  return framebuffer_acceleration.starts_with('0') ||
         same_letters(framebuffer_acceleration, "false") ||
         same_letters(framebuffer_acceleration, "software");
}

// The surface without a renderer: the driver's framebuffer, or on
// Wayland buffers of our own where the build has them.
WindowPath without_renderer(std::string_view video_driver,
                            bool wayland_buffers_built) {
  if (!has_own_framebuffer(video_driver) && video_driver == "wayland" &&
      wayland_buffers_built) {
    return WindowPath::wayland_buffers;
  }
  return WindowPath::window_surface;
}

// `pattern` with its "%s" replaced by `value`; a translation that lost
// the "%s" is used as it stands.
std::string filled(const char* pattern, std::string_view value) {
  std::string text = pattern;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) {
    text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

bool has_own_framebuffer(std::string_view video_driver) {
  return std::find(std::begin(framebuffer_drivers),
                   std::end(framebuffer_drivers),
                   video_driver) != std::end(framebuffer_drivers);
}

WindowChoice choose_window_path(std::string_view video_driver,
                                const UserVideoHints& user,
                                bool wayland_buffers_built) {
  if (user.framebuffer_acceleration) {
    if (forbids_renderer(*user.framebuffer_acceleration)) {
      return {without_renderer(video_driver, wayland_buffers_built),
              std::nullopt};
    }
    return {WindowPath::accelerated_surface, std::nullopt};
  }
  // SDL's accelerated framebuffer takes the first accelerated renderer
  // and not SDL_RENDER_DRIVER; a renderer the user named is passed on by
  // name. Its software renderer draws on the window's surface.
  if (user.render_driver && !same_letters(*user.render_driver, "software")) {
    return {WindowPath::accelerated_surface, *user.render_driver};
  }
  const WindowPath path = without_renderer(video_driver, wayland_buffers_built);
  if (path == WindowPath::window_surface &&
      !has_own_framebuffer(video_driver)) {
    return {WindowPath::accelerated_surface, "1"};
  }
  return {path, "0"};
}

std::string window_failure_reason(std::string_view video_driver,
                                  const WindowChoice& choice,
                                  std::string_view sdl_error) {
  if (!sdl_error.empty()) {
    return std::string(sdl_error);
  }
  switch (choice.path) {
    case WindowPath::window_surface:
      if (!has_own_framebuffer(video_driver)) {
        return filled(_("the %s video driver has no framebuffer of its own, "
                        "and SDL_FRAMEBUFFER_ACCELERATION forbids a renderer"),
                      video_driver);
      }
      return filled(_("the %s video driver gave the window no framebuffer"),
                    video_driver);
    case WindowPath::wayland_buffers:
      return _("no shared memory for the window's buffers on Wayland");
    case WindowPath::accelerated_surface:
      break;
  }
  return filled(_("no framebuffer and no renderer for the %s video driver"),
                video_driver);
}

}  // namespace pelomir
