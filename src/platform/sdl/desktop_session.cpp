// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop session's choices for SDL's video (see desktop_session.h):
// which driver first, and whether libdecor is let draw the title bar.
#include "platform/sdl/desktop_session.h"

#include <algorithm>

#include "machine/messages.h"

namespace pelomir {

std::optional<std::string> video_driver_request(const SessionEnvironment& env) {
  if (env.sdl_videodriver) {
    return std::nullopt;
  }
  // Either sign is enough: a set WAYLAND_DISPLAY counts even when the session type says "x11". An
  // unset type compares unequal to "wayland", so it needs no check of its own.
  if (env.wayland_display || env.xdg_session_type == "wayland") {
    return "wayland,x11";
  }
  return std::nullopt;
}

bool has_decoration_plugin(const std::vector<std::string>& file_names) {
  constexpr std::string_view suffix = ".so";
  return std::any_of(file_names.begin(), file_names.end(),
                     [&](const std::string& name) {
                       // The length test comes first so that the subtraction below cannot wrap
                       // round; a bare ".so" fails it too. "a.so" matches, "a.so.0" does not.
                       return name.size() > suffix.size() &&
                              name.compare(name.size() - suffix.size(),
                                           suffix.size(), suffix) == 0;
                     });
}

DecorationChoice decoration_choice(bool user_set_allow_libdecor,
                                   bool plugin_found) {
  if (user_set_allow_libdecor || plugin_found) {
    return {};
  }
  // Both go together: libdecor is turned off, and the flag asks for our one line instead.
  return {"0", true};
}

std::string missing_plugin_line(std::string_view plugin_dir) {
  // A string_view need not end in a null, which %s relies on, hence the copy; it lives until the
  // call returns.
  return format_message(
      _("no libdecor plugin in %s: the window may have no title bar "
        "(install libdecor-0-plugin-1-cairo)"),
      std::string(plugin_dir).c_str());
}

}  // namespace pelomir
