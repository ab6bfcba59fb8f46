// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's video, started as the desktop session asks (see video_subsystem.h):
// the window's class, the driver SDL tries first, libdecor or not, and the
// messages for a game that finds no display.
#include "platform/sdl/video_subsystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "machine/messages.h"
#include "platform/sdl/desktop_session.h"
#include "platform/sdl/sdl_machine.h"

#ifndef PELOMIR_LIBDECOR_PLUGIN_DIR
#define PELOMIR_LIBDECOR_PLUGIN_DIR "/usr/lib/libdecor/plugins-1"
#endif

namespace pelomir {
namespace {

// SDL's drivers that show nothing: a game window on them is invisible.
constexpr std::string_view invisible_video_drivers[] = {"offscreen", "dummy",
                                                        "evdev"};
constexpr const char* window_class = "pelomir";

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

bool environment_has(const char* name) {
  return environment(name).has_value();
}

// The window's X11 class and its Wayland app id, which desktops match
// with the menu entry's StartupWMClass, unless the user chose one. SDL
// reads them when its video starts: SDL 2 from the environment (on
// Wayland its own variable, else X11's), later versions from the hint.
void set_window_class() {
  constexpr const char* variable = "SDL_VIDEO_X11_WMCLASS";
  constexpr const char* wayland_variable = "SDL_VIDEO_WAYLAND_WMCLASS";
  const bool user_class =
      environment_has(variable) || environment_has(wayland_variable);
#ifdef SDL_HINT_VIDEO_X11_WMCLASS
  if (!environment_has(variable) &&
      SDL_GetHint(SDL_HINT_VIDEO_X11_WMCLASS) == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_WMCLASS, window_class);
  }
#endif
  if (!environment_has(variable)) {
    setenv(variable, window_class, 1);
  }
  if (!user_class) {
    setenv(wayland_variable, window_class, 1);
  }
}

// Which display the desktop names, for the message when there is none.
std::string named_display() {
  if (const auto wayland = environment("WAYLAND_DISPLAY")) {
    return format_message(_("%s is %s"), "WAYLAND_DISPLAY", wayland->c_str());
  }
  if (const auto x11 = environment("DISPLAY")) {
    return format_message(_("%s is %s"), "DISPLAY", x11->c_str());
  }
  return _("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// The directory libdecor loads its plugins from, as libdecor finds it.
std::string libdecor_plugin_dir() {
  return environment("LIBDECOR_PLUGIN_DIR")
      .value_or(PELOMIR_LIBDECOR_PLUGIN_DIR);
}

std::vector<std::string> file_names(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir, error), end;
       !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace

VideoSubsystem::VideoSubsystem() {
  SDL_SetMainReady();
  // The machine handles SIGINT, SIGTERM and SIGHUP itself (CloseSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // How the window's picture reaches the screen is chosen once the
  // video driver is known (SdlVideo, window_path.h).
  set_window_class();
  const bool driver_chosen = environment_has("SDL_VIDEODRIVER");
  const std::optional<std::string> drivers = video_driver_request(
      {environment("SDL_VIDEODRIVER"), environment("WAYLAND_DISPLAY"),
       environment("XDG_SESSION_TYPE")});
  if (drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers->c_str());
  }
  const std::string plugin_dir = libdecor_plugin_dir();
  const DecorationChoice decoration = decoration_choice(
      SDL_GetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR) != nullptr,
      has_decoration_plugin(file_names(plugin_dir)));
  if (decoration.allow_libdecor) {
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR,
                decoration.allow_libdecor->c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    if (driver_chosen) {
      throw SdlStartError(
          format_message(_("cannot open the display: %s"), why.c_str()));
    }
    throw SdlStartError(format_message(
        _("no display to open the window on (%s; %s); start Pelomir on a "
          "desktop"),
        named_display().c_str(), why.c_str()));
  }
  // Without a display SDL quietly takes a driver that shows nothing; a
  // game nobody can see would wait for keys forever.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (!driver_chosen && std::find(std::begin(invisible_video_drivers),
                                  std::end(invisible_video_drivers),
                                  name) != std::end(invisible_video_drivers)) {
    SDL_Quit();
    throw SdlStartError(format_message(
        _("no display to open the window on (%s; SDL found only its "
          "invisible \"%s\" video driver); start Pelomir on a desktop"),
        named_display().c_str(), std::string(name).c_str()));
  }
  if (decoration.tell_missing_plugin && name == "wayland") {
    std::fprintf(stderr, "pelomir: %s\n",
                 missing_plugin_line(plugin_dir).c_str());
  }
}

VideoSubsystem::~VideoSubsystem() {
  SDL_Quit();
}

}  // namespace pelomir
