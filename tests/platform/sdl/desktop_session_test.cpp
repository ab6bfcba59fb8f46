// SPDX-License-Identifier: GPL-2.0-or-later
// What the desktop session asks of SDL: the driver list in Wayland and X11
// sessions and under a user's own choice, and libdecor without a plugin.
#include "platform/sdl/desktop_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelomir {
namespace {

using Value = std::optional<std::string>;
// An absent value, distinct from an empty string. As an input it stands for a variable that isn't
// set, as a result for no request at all.
constexpr auto unset = std::nullopt;

struct DriverCase {
  const char* what;
  Value sdl_videodriver;
  Value wayland_display;
  Value xdg_session_type;
  // The driver list expected back, in order of preference; unset leaves the choice of driver to
  // SDL.
  Value request;
};

TEST(VideoDriverRequest, WaylandFirstInAWaylandSessionOnly) {
  // Either a socket name or the exact, case-sensitive type "wayland" is enough for "wayland,x11",
  // so "wayland-1" with no type passes and "Wayland" alone does not. Any driver the user set wins
  // over both.
  const DriverCase cases[] = {
      {"GNOME or KDE on Wayland", unset, "wayland-0", "wayland", "wayland,x11"},
      {"a compositor that sets no session type", unset, "wayland-1", unset,
       "wayland,x11"},
      {"a session type without a socket name", unset, unset, "wayland",
       "wayland,x11"},
      {"an X11 session", unset, unset, "x11", unset},
      {"a tty or no session type", unset, unset, "tty", unset},
      {"nothing set", unset, unset, unset, unset},
      {"Wayland only in the session type's name", unset, unset, "Wayland",
       unset},
      {"the user's X11 on Wayland", "x11", "wayland-0", "wayland", unset},
      {"the user's own list", "wayland", "wayland-0", "wayland", unset},
      {"the user's choice on X11", "x11", unset, "x11", unset},
  };
  for (const DriverCase& c : cases) {
    // The three values share one type, so swapping two of them would still compile; their order
    // here has to follow the parameter's fields.
    EXPECT_EQ(video_driver_request(
                  {c.sdl_videodriver, c.wayland_display, c.xdg_session_type}),
              c.request)
        << c.what;
  }
}

TEST(DecorationPlugin, FoundOnlyAsASharedObject) {
  using Names = std::vector<std::string>;
  EXPECT_TRUE(has_decoration_plugin(Names{"libdecor-cairo.so"}));
  // One match is enough, whatever other names stand beside it.
  EXPECT_TRUE(has_decoration_plugin(Names{"README", "libdecor-gtk.so"}));
  EXPECT_FALSE(has_decoration_plugin(Names{}));
  // The suffix with no name before it doesn't count.
  EXPECT_FALSE(has_decoration_plugin(Names{".so"}));
  // The name must end in ".so": here it sits in the middle, and in the next case a letter follows
  // it.
  EXPECT_FALSE(has_decoration_plugin(Names{"libdecor-cairo.so.0.txt"}));
  EXPECT_FALSE(has_decoration_plugin(Names{"libdecor-cairo.sox"}));
}

TEST(DecorationChoice, NoLibdecorAndOneLineOnlyWithoutAPlugin) {
  struct Case {
    bool user_set;
    bool plugin_found;
    Value allow_libdecor;
    bool tell;
  };
  // All four combinations of the two flags; only no user setting together with no plugin gives "0"
  // and the message.
  const Case cases[] = {
      {false, true, unset, false},
      {false, false, "0", true},
      {true, false, unset, false},
      {true, true, unset, false},
  };
  for (const Case& c : cases) {
    const DecorationChoice choice =
        decoration_choice(c.user_set, c.plugin_found);
    EXPECT_EQ(choice.allow_libdecor, c.allow_libdecor)
        << "user set " << c.user_set << ", plugin " << c.plugin_found;
    EXPECT_EQ(choice.tell_missing_plugin, c.tell)
        << "user set " << c.user_set << ", plugin " << c.plugin_found;
  }
  const std::string line = missing_plugin_line("/x/plugins-1");
  // No line break anywhere, not even at the end.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("/x/plugins-1"), std::string::npos);
  EXPECT_NE(line.find("libdecor-0-plugin-1-cairo"), std::string::npos);
}

}  // namespace
}  // namespace pelomir
