// SPDX-License-Identifier: GPL-2.0-or-later
/* The floor the game's costs are measured against: a bare SDL2 program
 * that opens the game's window (title, size, resizable) with the software
 * renderer (on a video driver with no framebuffer of its own, such as
 * Wayland's, where that renderer cannot draw, with SDL's own choice of
 * renderer), presents one black picture and then sleeps in SDL_WaitEvent
 * until it is asked to quit. With --audio it also opens the sound device
 * as the game does (44100 Hz, mono, 16 bits, 1024 samples, a callback
 * playing silence) once the picture is shown.
 *
 * Usage: pelomir-floor [--audio]
 * When PELOMIR_TRACE names a file, "start NS" is written there as main
 * begins and "present NS" once the picture is shown, stamped with
 * CLOCK_MONOTONIC like the game's own trace. */
#include <SDL.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static FILE *trace;

static void stamp(const char *what) {
  struct timespec now;
  if (trace == NULL) {
    return;
  }
  clock_gettime(CLOCK_MONOTONIC, &now);
  fprintf(trace, "%s %lld\n", what,
          (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fflush(trace);
}

static void SDLCALL silence(void *user, Uint8 *stream, int length) {
  (void)user;
  memset(stream, 0, (size_t)length);
}

/* The game's start scale: the largest whole multiple of 640x480 whose
 * window, with the frame the game assumes (a title bar of 48 pixels and
 * borders of 8), fits the desktop's usable area and covers no more than
 * four fifths of it. */
static int start_scale(void) {
  SDL_Rect usable;
  int scale = 1;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return 1;
  }
  for (;;) {
    const long long width = 640LL * (scale + 1) + 16;
    const long long height = 480LL * (scale + 1) + 56;
    if (width > usable.w || height > usable.h ||
        width * height * 5 > (long long)usable.w * usable.h * 4) {
      return scale;
    }
    ++scale;
  }
}

int main(int argc, char **argv) {
  const char *trace_path = SDL_getenv("PELOMIR_TRACE");
  int audio = argc > 1 && strcmp(argv[1], "--audio") == 0;
  SDL_Window *window;
  SDL_Renderer *renderer;
  SDL_Event event;
  int scale;

  if (argc > 2 || (argc == 2 && !audio)) {
    fprintf(stderr, "usage: pelomir-floor [--audio]\n");
    return 2;
  }
  if (trace_path != NULL && *trace_path != '\0') {
    trace = fopen(trace_path, "a");
  }
  stamp("start");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  /* Read when the renderer is made, after the driver is known. */
  if (strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  scale = start_scale();
  window = SDL_CreateWindow("Pelomir", SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                            SDL_WINDOW_RESIZABLE);
  renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
  if (renderer == NULL) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  stamp("present");

  if (audio) {
    SDL_AudioSpec wanted;
    SDL_AudioSpec have;
    SDL_AudioDeviceID device;
    SDL_zero(wanted);
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = silence;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        (device = SDL_OpenAudioDevice(NULL, 0, &wanted, &have,
                                      SDL_AUDIO_ALLOW_ANY_CHANGE)) == 0) {
      fprintf(stderr, "floor: no sound device: %s\n", SDL_GetError());
      return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    stamp("sound");
  }

  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      break;
    }
  }
  SDL_Quit();
  return 0;
}
