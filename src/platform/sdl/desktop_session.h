// SPDX-License-Identifier: GPL-2.0-or-later
// What the game asks of SDL before its video starts, from the desktop
// session it was started in: the Wayland driver first in a Wayland
// session, and no libdecor where no plugin of it can draw a title bar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelomir {

// The variables the choices read, as found in the environment; none when
// unset or empty.
struct SessionEnvironment {
  std::optional<std::string> sdl_videodriver;
  std::optional<std::string> wayland_display;
  std::optional<std::string> xdg_session_type;
};

// The driver list SDL is to try, none to leave SDL its own choice. SDL 2
// takes X11 whenever DISPLAY is set, and so a Wayland desktop (which sets
// both) would show the game through Xwayland, scaled up and blurred on a
// HiDPI output: in a Wayland session Wayland comes first and X11 after.
// A user's SDL_VIDEODRIVER stands as it is.
std::optional<std::string> video_driver_request(const SessionEnvironment& env);

// Whether a directory holding these file names has a libdecor plugin (a
// shared object) in it.
bool has_decoration_plugin(const std::vector<std::string>& file_names);

struct DecorationChoice {
  // What SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR is to be set to; none leaves it.
  std::optional<std::string> allow_libdecor;
  // Whether a Wayland window says, in one line, why it may lack a title.
  bool tell_missing_plugin = false;
};

// Without a plugin libdecor draws nothing and says so in two lines on
// stderr; SDL's own xdg-shell window is the same window without them (a
// compositor's own title bar still comes through it). A user who set
// SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR keeps it, and hears nothing of ours.
DecorationChoice decoration_choice(bool user_set_allow_libdecor,
                                   bool plugin_found);

// The line a Wayland window without a libdecor plugin says once.
std::string missing_plugin_line(std::string_view plugin_dir);

}  // namespace pelomir
