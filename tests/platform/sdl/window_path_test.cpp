// SPDX-License-Identifier: GPL-2.0-or-later
// The window's way to the screen for each video driver and the user's own
// SDL settings, and the reason given when the window has no surface.
#include "platform/sdl/window_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace pelomir {
namespace {

using Hint = std::optional<std::string>;
constexpr auto none = std::nullopt;

struct PathCase {
  const char* driver;
  Hint framebuffer_acceleration;  // the user's
  Hint render_driver;             // the user's
  bool wayland_buffers_built;
  WindowPath path;
  Hint set_hint;  // what the game gives SDL_FRAMEBUFFER_ACCELERATION
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) {
  return out << c.driver << " FA=" << c.framebuffer_acceleration.value_or("-")
             << " RD=" << c.render_driver.value_or("-")
             << (c.wayland_buffers_built ? " with" : " without")
             << " Wayland buffers";
}

class WindowPathTable : public testing::TestWithParam<PathCase> {};

TEST_P(WindowPathTable, ChoosesThePathAndTheHint) {
  const PathCase& c = GetParam();
  const WindowChoice choice = choose_window_path(
      c.driver, {c.framebuffer_acceleration, c.render_driver},
      c.wayland_buffers_built);
  EXPECT_EQ(choice.path, c.path);
  EXPECT_EQ(choice.framebuffer_acceleration, c.set_hint);
}

constexpr auto surface = WindowPath::window_surface;
constexpr auto buffers = WindowPath::wayland_buffers;
constexpr auto accelerated = WindowPath::accelerated_surface;

INSTANTIATE_TEST_SUITE_P(
    Drivers, WindowPathTable,
    testing::Values(
        // Nothing set: the driver's own framebuffer where it has one ...
        PathCase{"x11", none, none, true, surface, "0"},
        PathCase{"dummy", none, none, true, surface, "0"},
        PathCase{"offscreen", none, none, false, surface, "0"},
        // ... on Wayland buffers of our own, or SDL's renderer without ...
        PathCase{"wayland", none, none, true, buffers, "0"},
        PathCase{"wayland", none, none, false, accelerated, "1"},
        // ... and SDL's first accelerated renderer on the rest.
        PathCase{"kmsdrm", none, none, true, accelerated, "1"},
        PathCase{"vivante", none, none, true, accelerated, "1"},
        PathCase{"", none, none, true, accelerated, "1"},
        // The user's SDL_FRAMEBUFFER_ACCELERATION stays and decides.
        PathCase{"x11", "1", none, true, accelerated, none},
        PathCase{"x11", "opengl", none, true, accelerated, none},
        PathCase{"wayland", "opengles2", none, true, accelerated, none},
        PathCase{"wayland", "1", "software", true, accelerated, none},
        PathCase{"x11", "0", "opengl", true, surface, none},
        PathCase{"x11", "FALSE", none, true, surface, none},
        PathCase{"x11", "Software", none, true, surface, none},
        PathCase{"wayland", "0", none, true, buffers, none},
        PathCase{"wayland", "false", none, false, surface, none},
        PathCase{"kmsdrm", "0", none, true, surface, none},
        // The user's SDL_RENDER_DRIVER names the renderer, on any driver;
        // its software renderer is the window's surface.
        PathCase{"x11", none, "opengl", true, accelerated, "opengl"},
        PathCase{"wayland", none, "opengles2", true, accelerated, "opengles2"},
        PathCase{"kmsdrm", none, "opengles2", true, accelerated, "opengles2"},
        PathCase{"x11", none, "software", true, surface, "0"},
        PathCase{"wayland", none, "SOFTWARE", true, buffers, "0"},
        PathCase{"kmsdrm", none, "software", true, accelerated, "1"}));

TEST(WindowPath, KnowsWhichDriversKeepAFramebuffer) {
  for (const char* driver : {"x11", "offscreen", "dummy", "evdev"}) {
    EXPECT_TRUE(has_own_framebuffer(driver)) << driver;
  }
  for (const char* driver :
       {"wayland", "kmsdrm", "vivante", "rpi", "X11", ""}) {
    EXPECT_FALSE(has_own_framebuffer(driver)) << driver;
  }
}

struct ReasonCase {
  const char* driver;
  WindowPath path;
  const char* sdl_error;
  const char* reason;
};

TEST(WindowPath, SaysWhyTheWindowHasNoSurface) {
  const ReasonCase cases[] = {
      // SDL's own reason, when it gives one, says it best.
      {"wayland", accelerated, "Could not create GLES window surface",
       "Could not create GLES window surface"},
      {"x11", surface, "BadAlloc", "BadAlloc"},
      // Otherwise what was tried.
      {"wayland", accelerated, "",
       "no framebuffer and no renderer for the wayland video driver"},
      {"kmsdrm", accelerated, "",
       "no framebuffer and no renderer for the kmsdrm video driver"},
      {"wayland", surface, "",
       "the wayland video driver has no framebuffer of its own, and "
       "SDL_FRAMEBUFFER_ACCELERATION forbids a renderer"},
      {"x11", surface, "",
       "the x11 video driver gave the window no framebuffer"},
      {"wayland", buffers, "",
       "no shared memory for the window's buffers on Wayland"},
  };
  for (const ReasonCase& c : cases) {
    EXPECT_EQ(
        window_failure_reason(c.driver, {c.path, std::nullopt}, c.sdl_error),
        c.reason)
        << c.driver << " " << c.sdl_error;
  }
}

}  // namespace
}  // namespace pelomir
