// SPDX-License-Identifier: GPL-2.0-or-later
// The window's pictures on Wayland without a renderer: buffers of shared
// memory, each an SDL surface the picture is drawn on, handed to the
// compositor on SDL's own window surface (see sdl_video.cpp).
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "machine/machine.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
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
  // changed since the picture shown before.
  void commit(Buffer* buffer, const std::vector<SDL_Rect>& damage);
  // The size of the buffer shown last (0 x 0 before the first).
  int shown_width() const { return shown_width_; }
  int shown_height() const { return shown_height_; }

 private:
  struct Slot;
  WaylandBuffers(wl_display* display, wl_surface* surface);
  bool bind_shared_memory();
  std::unique_ptr<Slot> make(int width, int height);
  Buffer* free_slot(int width, int height);

  wl_display* display_;
  wl_surface* surface_;
  // The buffers' events (the compositor's "released") arrive on a queue
  // of our own, read off the connection whenever SDL reads it and taken
  // in here; SDL's own objects never see them.
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  std::vector<std::unique_ptr<Slot>> slots_;
  int shown_width_ = 0;
  int shown_height_ = 0;
};

}  // namespace pelomir
