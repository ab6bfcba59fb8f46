// SPDX-License-Identifier: GPL-2.0-or-later
// The window's pictures on Wayland without a renderer: buffers of shared
// memory, each an SDL surface the picture is drawn on, handed to the
// compositor on a surface of our own laid over SDL's (see sdl_video.cpp).
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "machine/machine.h"

struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace pelomir {

class WaylandBuffers {
 public:
  // One buffer: its pixels as a 32-bit XRGB surface, and the picture it
  // holds (none until one is drawn on it whole).
  struct Buffer {
    SDL_Surface* surface = nullptr;
    std::optional<Pixels> held;
  };

  // The buffers of a window SDL shows on Wayland; none when the window is
  // elsewhere, this build has no Wayland, or the compositor offers no
  // shared memory.
  static std::unique_ptr<WaylandBuffers> open(SDL_Window* window);
  ~WaylandBuffers();
  WaylandBuffers(const WaylandBuffers&) = delete;
  WaylandBuffers& operator=(const WaylandBuffers&) = delete;

  // A buffer of width x height pixels the compositor is not reading, made
  // if needed; null when none can be had (the compositor holds every one
  // the window may keep, or the memory is refused).
  Buffer* take(int width, int height);
  // Hands `buffer` to the compositor; `damage` in its pixels says what
  // changed since the picture shown before. The buffer holds `scale`
  // pixels for each of the window's units on the desktop; 0 when that is
  // no whole number.
  void commit(Buffer* buffer, const std::vector<SDL_Rect>& damage, int scale);
  // The size of the buffer shown last (0 x 0 before the first).
  int shown_width() const { return shown_width_; }
  int shown_height() const { return shown_height_; }

 private:
  struct Slot;
  WaylandBuffers(wl_display* display, wl_surface* window);
  bool bind_globals();
  bool make_picture_surface();
  std::unique_ptr<Slot> make(int width, int height);
  Buffer* free_slot(int width, int height);
  void show_backdrop(int width, int height);
  void retire_backdrop();

  wl_display* display_;
  wl_surface* window_;  // SDL's, under ours
  // The picture's own surface, a sub-surface of SDL's that is committed
  // apart from it. SDL damages the whole of its surface after every frame
  // it sees presented, for every commit; SDL's surface is committed only
  // when the window's size changes, with a black buffer of that size.
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  // The buffers' events (the compositor's "released") arrive on a queue
  // of our own, read off the connection whenever SDL reads it and taken
  // in here; SDL's own objects never see them.
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::unique_ptr<Slot> backdrop_;  // on SDL's surface
  std::vector<std::unique_ptr<Slot>> retired_;  // backdrops still held
  bool on_own_surface_ = true;      // the picture shown on ours, not SDL's
  int shown_width_ = 0;
  int shown_height_ = 0;
};

}  // namespace pelomir
