// SPDX-License-Identifier: GPL-2.0-or-later
/* The blinking floor the compositor's work for the waiting game is
 * measured against: a bare Wayland client (no toolkit, no SDL) with a
 * window of the game's size, black, where the block of the game's
 * question mark (8x14 screen pixels at 328,209) turns yellow for 0.2 s
 * and red for 0.3 s, as at the game's letter prompt. Each change is one
 * commit of a buffer of shared memory with only the block as damage: the
 * least a client can ask of the compositor for that blink.
 *
 * Usage: pelomir-blink [SCALE]   window of 640*SCALE x 480*SCALE (2)
 * Ends with status 0 when the compositor closes its window. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

// Shows a two-colour blink in an xdg-shell window using two shared-memory buffers that are painted
// once and then swapped. The registry callbacks fill the file's global pointers, and main needs
// these before it can create the surface. The first buffer is attached only after the compositor's
// configure event has been acknowledged. From then on one loop sleeps in poll until either the
// next colour change is due or the connection has events, and the close callback ends it through a
// shared flag.
enum { screen_width = 640, screen_height = 480 };
enum { block_x = 328, block_y = 209, block_w = 8, block_h = 14 };
static const uint32_t yellow = 0xFFFFFF55u, red = 0xFFAA0000u;

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static int configured, closed;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    // Surfaces inherit the compositor's version, and wl_surface_damage_buffer exists from version
    // 4. The bind stays at or below the advertised version because asking for more is a protocol
    // error.
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface,
                                  version < 4 ? version : 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry,
                             uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global,
                                                              on_global_remove};

static void on_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  // The pong must carry the ping's serial; without an answer the compositor may treat the window
  // as unresponsive.
  xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {on_ping};

static void on_surface_configure(void* data, struct xdg_surface* surface,
                                 uint32_t serial) {
  (void)data;
  // The acknowledgement has to precede the commit that attaches the first buffer, so main waits
  // for the flag set here.
  xdg_surface_ack_configure(surface, serial);
  configured = 1;
}

static const struct xdg_surface_listener surface_listener = {
    on_surface_configure};

// The suggested size and states are ignored: the buffers are made once, at the size set by the
// scale.
static void on_toplevel_configure(void* data, struct xdg_toplevel* toplevel,
                                  int32_t width, int32_t height,
                                  struct wl_array* states) {
  (void)data, (void)toplevel, (void)width, (void)height, (void)states;
}

static void on_toplevel_close(void* data, struct xdg_toplevel* toplevel) {
  (void)data, (void)toplevel;
  closed = 1;
}

/* Sent from versions 4 and 5 only; the window binds version 1. */
static void on_configure_bounds(void* data, struct xdg_toplevel* toplevel,
                                int32_t width, int32_t height) {
  (void)data, (void)toplevel, (void)width, (void)height;
}

static void on_wm_capabilities(void* data, struct xdg_toplevel* toplevel,
                               struct wl_array* capabilities) {
  (void)data, (void)toplevel, (void)capabilities;
}

// The initialiser is positional, so the handlers must stay in the order in which the protocol
// header declares the events.
static const struct xdg_toplevel_listener toplevel_listener = {
    on_toplevel_configure, on_toplevel_close, on_configure_bounds,
    on_wm_capabilities};

/* One buffer of width x height, black with the block in `colour`. */
static struct wl_buffer* make_buffer(int width, int height, int scale,
                                     uint32_t colour) {
  // Four bytes per pixel: scale 2 gives a stride of 5120 and 4915200 bytes in all. The largest
  // scale, 8, gives 78643200, which still fits the int32_t that the pool takes.
  const int stride = width * 4;
  const size_t bytes = (size_t)stride * (size_t)height;
  const int fd = memfd_create("pelomir-blink", MFD_CLOEXEC);
  // A new memfd is empty; it needs its full length before pixels are written through the mapping.
  if (fd < 0 || ftruncate(fd, (off_t)bytes) != 0) {
    return NULL;
  }
  uint32_t* pixels =
      mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return NULL;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by the scale maps each buffer pixel back to a 640x480 pixel. At scale 2 the block
      // covers x 656 to 671 and y 418 to 445.
      const int sx = x / scale, sy = y / scale;
      const int in_block = sx >= block_x && sx < block_x + block_w &&
                           sy >= block_y && sy < block_y + block_h;
      pixels[(size_t)y * (size_t)width + (size_t)x] =
          in_block ? colour : 0xFF000000u;
    }
  }
  munmap(pixels, bytes);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
  // The Wayland library duplicates the descriptor when it queues the request, so this copy can be
  // closed before any flush.
  close(fd);
  struct wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive after the pool object is gone.
  wl_shm_pool_destroy(pool);
  return buffer;
}

static int64_t now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
  // atoi turns text without a leading number into 0, which the range check rejects.
  const int scale = argc > 1 ? atoi(argv[1]) : 2;
  if (scale < 1 || scale > 8) {
    fprintf(stderr, "usage: pelomir-blink [SCALE 1-8]\n");
    return 2;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "pelomir-blink: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  // Waits until the compositor has handled the registry request, so on_global has run for the
  // globals it announced.
  wl_display_roundtrip(display);
  if (compositor == NULL || shm == NULL || wm_base == NULL) {
    fprintf(stderr, "pelomir-blink: the compositor lacks xdg-shell or shm\n");
    return 1;
  }
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  struct wl_surface* surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "Pelomir blink");
  xdg_toplevel_set_app_id(toplevel, "pelomir-blink");
  // This commit carries no buffer; it asks the compositor for the first configure event.
  wl_surface_commit(surface);
  while (!configured && wl_display_dispatch(display) >= 0) {
  }

  const int width = screen_width * scale, height = screen_height * scale;
  struct wl_buffer* buffers[2] = {make_buffer(width, height, scale, yellow),
                                  make_buffer(width, height, scale, red)};
  if (buffers[0] == NULL || buffers[1] == NULL) {
    fprintf(stderr, "pelomir-blink: no shared memory for the buffers\n");
    return 1;
  }
  /* The first picture whole; from then on only the block changes. */
  wl_surface_attach(surface, buffers[0], 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, width, height);
  wl_surface_commit(surface);
  wl_display_flush(display);
  int shown = 0;
  int64_t next = now_ms() + 200;
  while (!closed) {
    const int64_t wait = next - now_ms();
    // A change that is due is made before any sleep, so poll below only gets a positive timeout,
    // never a negative one that would block indefinitely.
    if (wait <= 0) {
      shown = 1 - shown;
      wl_surface_attach(surface, buffers[shown], 0, 0);
      wl_surface_damage_buffer(surface, block_x * scale, block_y * scale,
                               block_w * scale, block_h * scale);
      wl_surface_commit(surface);
      wl_display_flush(display);
      // Counting from the previous deadline rather than from now keeps late wake-ups from adding
      // up; a full cycle stays 500 ms.
      next += shown == 0 ? 200 : 300;
      continue;
    }
    struct pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
    // Preparing to read fails while events are still queued, so they are dispatched first. Once it
    // succeeds, it must be paired with either a read or a cancel.
    while (wl_display_prepare_read(display) != 0) {
      wl_display_dispatch_pending(display);
    }
    // Sends requests the handlers queued, such as a pong, before sleeping.
    wl_display_flush(display);
    const int ready = poll(&connection, 1, (int)wait);
    if (ready > 0) {
      if (wl_display_read_events(display) != 0) {
        return 1;
      }
    } else {
      // Reached on a timeout or a poll error. An interrupting signal is no failure: the loop goes
      // round and works out the remaining wait again.
      wl_display_cancel_read(display);
      if (ready < 0 && errno != EINTR) {
        return 1;
      }
    }
    // Reading only queues the events; the handlers, including the one that sets closed, run here.
    if (wl_display_dispatch_pending(display) < 0) {
      return 1;
    }
  }
  wl_display_disconnect(display);
  return 0;
}
