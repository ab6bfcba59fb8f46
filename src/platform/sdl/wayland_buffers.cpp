// SPDX-License-Identifier: GPL-2.0-or-later
// Buffers of shared memory (memfd, wl_shm) attached to a sub-surface laid
// over the window's Wayland surface. SDL's Wayland driver keeps no
// framebuffer for a window: its surface exists only through a renderer,
// and a renderer redraws the whole window for every picture. These
// buffers are the window's framebuffer instead: the picture is drawn on a
// buffer as on X11's surface, only the changed rectangles are sent as
// damage, and the compositor copies and repaints only those. A buffer the
// compositor still reads is not drawn on; the next free one is brought up to
// date from the picture it held (sdl_video.cpp), so two or three buffers
// suffice.
#include "platform/sdl/wayland_buffers.h"

#include <SDL_syswm.h>

#if defined(PELOMIR_WAYLAND_BUFFERS)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pelomir {

#if defined(PELOMIR_WAYLAND_BUFFERS)

namespace {

// More than this many buffers the compositor holds at once means it has
// stopped reading them (a window it does not show); a picture then waits.
constexpr std::size_t most_buffers = 4;

// The globals the buffers need, bound on our own queue.
struct Globals {
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
};

void on_global(void* data, wl_registry* registry, std::uint32_t name,
               const char* interface, std::uint32_t version) {
  auto* const globals = static_cast<Globals*>(data);
  if (globals->shm == nullptr &&
      std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals->shm = static_cast<wl_shm*>(
        wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (globals->compositor == nullptr &&
             std::strcmp(interface, wl_compositor_interface.name) == 0) {
    // 4 for damage in the buffer's own pixels, where the compositor has it.
    globals->compositor = static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, std::min(version, 4U)));
  } else if (globals->subcompositor == nullptr &&
             std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
    globals->subcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  }
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/,
                      std::uint32_t /*name*/) {}

constexpr wl_registry_listener registry_listener{on_global, on_global_remove};

}  // namespace

struct WaylandBuffers::Slot {
  ~Slot() {
    if (buffer.surface != nullptr) {
      SDL_FreeSurface(buffer.surface);
    }
    if (wayland != nullptr) {
      wl_buffer_destroy(wayland);
    }
    if (pixels != nullptr) {
      munmap(pixels, bytes);
    }
  }

  static void on_release(void* data, wl_buffer* /*buffer*/) {
    static_cast<Slot*>(data)->busy = false;
  }

  Buffer buffer;
  wl_buffer* wayland = nullptr;
  void* pixels = nullptr;
  std::size_t bytes = 0;
  int width = 0;
  int height = 0;
  bool busy = false;  // with the compositor, until it releases it
};

std::unique_ptr<WaylandBuffers> WaylandBuffers::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr ||
      info.info.wl.surface == nullptr) {
    return nullptr;
  }
  std::unique_ptr<WaylandBuffers> buffers(
      new WaylandBuffers(info.info.wl.display, info.info.wl.surface));
  if (!buffers->bind_globals() || !buffers->make_picture_surface()) {
    return nullptr;
  }
  return buffers;
}

WaylandBuffers::WaylandBuffers(wl_display* display, wl_surface* window)
    : display_(display), window_(window) {}

WaylandBuffers::~WaylandBuffers() {
  if (subsurface_ != nullptr) {
    wl_subsurface_destroy(subsurface_);
  }
  if (surface_ != nullptr) {
    wl_surface_destroy(surface_);
  }
  slots_.clear();
  backdrop_.reset();
  retired_.clear();
  if (subcompositor_ != nullptr) {
    wl_subcompositor_destroy(subcompositor_);
  }
  if (compositor_ != nullptr) {
    wl_compositor_destroy(compositor_);
  }
  if (shm_ != nullptr) {
    wl_shm_destroy(shm_);
  }
  if (queue_ != nullptr) {
    wl_event_queue_destroy(queue_);
  }
}

// Finds the compositor's globals with a registry of our own on our own
// queue: the round trip takes in only the registry's answers.
bool WaylandBuffers::bind_globals() {
  queue_ = wl_display_create_queue(display_);
  if (queue_ == nullptr) {
    return false;
  }
  auto* const display =
      static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (display == nullptr) {
    return false;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue_);
  wl_registry* const registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  if (registry == nullptr) {
    return false;
  }
  Globals globals;
  wl_registry_add_listener(registry, &registry_listener, &globals);
  const int answered = wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
  shm_ = globals.shm;
  compositor_ = globals.compositor;
  subcompositor_ = globals.subcompositor;
  return answered >= 0 && shm_ != nullptr && compositor_ != nullptr &&
         subcompositor_ != nullptr;
}

// The picture's surface over the whole of SDL's, committed on its own
// (desynchronized), and letting the pointer through to SDL's surface.
bool WaylandBuffers::make_picture_surface() {
  surface_ = wl_compositor_create_surface(compositor_);
  if (surface_ == nullptr) {
    return false;
  }
  subsurface_ =
      wl_subcompositor_get_subsurface(subcompositor_, surface_, window_);
  if (subsurface_ == nullptr) {
    return false;
  }
  wl_subsurface_set_position(subsurface_, 0, 0);
  wl_subsurface_set_desync(subsurface_);
  wl_region* const nothing = wl_compositor_create_region(compositor_);
  if (nothing != nullptr) {
    wl_surface_set_input_region(surface_, nothing);
    wl_region_destroy(nothing);
  }
  return true;
}

std::unique_ptr<WaylandBuffers::Slot> WaylandBuffers::make(int width,
                                                           int height) {
  auto slot = std::make_unique<Slot>();
  const int stride = width * 4;
  slot->bytes =
      static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  slot->width = width;
  slot->height = height;
  const int fd = memfd_create("pelomir-window", MFD_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  if (ftruncate(fd, static_cast<off_t>(slot->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* const pixels =
      mmap(nullptr, slot->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  slot->pixels = pixels;
  wl_shm_pool* const pool =
      wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(slot->bytes));
  close(fd);  // the pool keeps the memory; the compositor has its own fd
  if (pool == nullptr) {
    return nullptr;
  }
  slot->wayland = wl_shm_pool_create_buffer(pool, 0, width, height, stride,
                                            WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  if (slot->wayland == nullptr) {
    return nullptr;
  }
  static constexpr wl_buffer_listener listener{&Slot::on_release};
  wl_buffer_add_listener(slot->wayland, &listener, slot.get());
  slot->buffer.surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, width, height, 32, stride, SDL_PIXELFORMAT_RGB888);
  if (slot->buffer.surface == nullptr) {
    return nullptr;
  }
  return slot;
}

WaylandBuffers::Buffer* WaylandBuffers::free_slot(int width, int height) {
  for (const auto& slot : slots_) {
    if (!slot->busy && slot->width == width && slot->height == height) {
      return &slot->buffer;
    }
  }
  return nullptr;
}

WaylandBuffers::Buffer* WaylandBuffers::take(int width, int height) {
  if (width <= 0 || height <= 0) {
    return nullptr;
  }
  // The releases SDL has read off the connection since the last look.
  wl_display_dispatch_queue_pending(display_, queue_);
  // Buffers of another size are of no more use once released, nor are
  // backdrops shown no more.
  std::erase_if(slots_, [&](const std::unique_ptr<Slot>& slot) {
    return !slot->busy && (slot->width != width || slot->height != height);
  });
  std::erase_if(retired_, [](const std::unique_ptr<Slot>& slot) {
    return !slot->busy;
  });
  if (Buffer* buffer = free_slot(width, height)) {
    return buffer;
  }
  // All with the compositor: ask it whether it is done with one.
  if (!slots_.empty() && wl_display_roundtrip_queue(display_, queue_) >= 0) {
    if (Buffer* buffer = free_slot(width, height)) {
      return buffer;
    }
  }
  if (slots_.size() >= most_buffers) {
    return nullptr;
  }
  std::unique_ptr<Slot> slot = make(width, height);
  if (slot == nullptr) {
    return nullptr;
  }
  slots_.push_back(std::move(slot));
  return &slots_.back()->buffer;
}

void WaylandBuffers::commit(Buffer* buffer, const std::vector<SDL_Rect>& damage,
                            int scale) {
  for (const auto& slot : slots_) {
    if (&slot->buffer != buffer) {
      continue;
    }
    // A buffer that is no whole multiple of the window (a fractional
    // scale) is shown through SDL's own viewport, on SDL's surface, and
    // the picture's own surface is taken off the window meanwhile.
    const bool on_own_surface = scale > 0;
    if (on_own_surface != on_own_surface_) {
      if (!on_own_surface) {
        wl_surface_attach(surface_, nullptr, 0, 0);
        wl_surface_commit(surface_);
      }
      retire_backdrop();
      on_own_surface_ = on_own_surface;
    }
    wl_surface* const surface = on_own_surface ? surface_ : window_;
    wl_surface_attach(surface, slot->wayland, 0, 0);
    if (on_own_surface) {
      wl_surface_set_buffer_scale(surface, scale);
    }
    // Damage in the buffer's own pixels where the surface takes it, else
    // the whole surface (an old compositor: correct, only dearer).
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      for (const SDL_Rect& rect : damage) {
        wl_surface_damage_buffer(surface, rect.x, rect.y, rect.w, rect.h);
      }
    } else {
      wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(surface);
    slot->busy = true;
    if (on_own_surface &&
        (backdrop_ == nullptr || backdrop_->width != slot->width ||
         backdrop_->height != slot->height)) {
      show_backdrop(slot->width, slot->height);
    }
    wl_display_flush(display_);
    shown_width_ = slot->width;
    shown_height_ = slot->height;
    return;
  }
}

// SDL's surface under the picture takes a black buffer of the window's
// size, once for each size: its commit maps the window (and with it the
// picture), takes the window's new size, and is the only one that
// carries SDL's damage of the whole window.
void WaylandBuffers::show_backdrop(int width, int height) {
  std::unique_ptr<Slot> backdrop = make(width, height);
  if (backdrop == nullptr) {
    return;  // the old one stays
  }
  wl_surface_attach(window_, backdrop->wayland, 0, 0);
  wl_surface_damage(window_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(window_);
  backdrop->busy = true;
  retire_backdrop();
  backdrop_ = std::move(backdrop);
}

// A backdrop no longer shown stays until the compositor gives it back:
// a buffer it still reads is never destroyed under it.
void WaylandBuffers::retire_backdrop() {
  if (backdrop_ != nullptr) {
    retired_.push_back(std::move(backdrop_));
  }
}

#else  // no Wayland in this build: the window takes another way

struct WaylandBuffers::Slot {};

std::unique_ptr<WaylandBuffers> WaylandBuffers::open(SDL_Window* /*window*/) {
  return nullptr;
}
WaylandBuffers::WaylandBuffers(wl_display* display, wl_surface* window)
    : display_(display), window_(window) {}
WaylandBuffers::~WaylandBuffers() = default;
WaylandBuffers::Buffer* WaylandBuffers::take(int /*width*/, int /*height*/) {
  return nullptr;
}
void WaylandBuffers::commit(Buffer* /*buffer*/,
                            const std::vector<SDL_Rect>& /*damage*/,
                            int /*scale*/) {}

#endif

}  // namespace pelomir
