// SPDX-License-Identifier: GPL-2.0-or-later
/* Types keys on KDE's compositor through its fake-input protocol, as a
 * keyboard would: each evdev key code given is pressed and released. The
 * device is given a moment to come up before the first key and to carry
 * the last before it goes.
 *
 * Usage: fake_keys CODE...   (on the compositor of WAYLAND_DISPLAY) */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
      version >= 4) {
    fake_input =
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry,
                             uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global,
                                                              on_global_remove};

static void pause_ms(long ms) {
  struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&wait, NULL);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: fake_keys CODE...\n");
    return 2;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "fake_keys: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (fake_input == NULL) {
    fprintf(stderr, "fake_keys: the compositor offers no fake input 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Pelomir tests",
                                       "types the test's keys");
  wl_display_roundtrip(display);
  pause_ms(100);
  for (int i = 1; i < argc; ++i) {
    const unsigned long code = strtoul(argv[i], NULL, 10);
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, 1);
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, 0);
    wl_display_roundtrip(display);
  }
  pause_ms(100);
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
