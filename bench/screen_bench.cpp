// SPDX-License-Identifier: GPL-2.0-or-later
// Speed of the screen work that touches every pixel: the two region fills
// over the whole screen and the conversion a window needs for each frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/screen.h"
#include "machine/palette.h"

namespace pelomir {
namespace {

void BM_FloodFillFullScreen(benchmark::State& state) {
  auto screen = std::make_unique<GraphicsScreen>();
  open_screen(*screen);
  int colour = 1;
  for (auto _ : state) {
    flood_fill(*screen, 320, 240, colour);
    benchmark::DoNotOptimize(screen->pixels.data());
    colour = colour % 15 + 1;
  }
  state.SetItemsProcessed(state.iterations() * screen_width * screen_height);
}
BENCHMARK(BM_FloodFillFullScreen)->Unit(benchmark::kMicrosecond);

// A screen full of small obstacles: many short runs instead of long lines.
void BM_FloodFillRaggedScreen(benchmark::State& state) {
  auto screen = std::make_unique<GraphicsScreen>();
  open_screen(*screen);
  for (int y = 1; y < screen_height; y += 4) {
    for (int x = (y / 4) % 3; x < screen_width; x += 3) {
      set_pixel(*screen, x, y, 4);
    }
  }
  const Pixels start = screen->pixels;
  for (auto _ : state) {
    state.PauseTiming();
    screen->pixels = start;
    state.ResumeTiming();
    flood_fill(*screen, 0, 0, 2, 4);
    benchmark::DoNotOptimize(screen->pixels.data());
  }
}
BENCHMARK(BM_FloodFillRaggedScreen)->Unit(benchmark::kMicrosecond);

void BM_PatternFillFullScreen(benchmark::State& state) {
  auto screen = std::make_unique<GraphicsScreen>();
  open_screen(*screen);
  for (auto _ : state) {
    // Border 15 never appears, so every pass covers the whole screen.
    pattern_fill(*screen, 320, 240, "IAI", 15);
    benchmark::DoNotOptimize(screen->pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * screen_width * screen_height);
}
BENCHMARK(BM_PatternFillFullScreen)->Unit(benchmark::kMicrosecond);

void BM_IndexedToArgb(benchmark::State& state) {
  auto pixels = std::make_unique<Pixels>();
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    (*pixels)[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  }
  std::vector<std::uint32_t> out(pixels->size());
  for (auto _ : state) {
    indexed_to_argb(*pixels, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * screen_width * screen_height);
}
BENCHMARK(BM_IndexedToArgb)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelomir
