// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of text output: a full screen of 80x30 characters, printed as
// the game prints, one row at a time, and one character at a time, plus
// the mask formatting of the closing statistics line.
#include <benchmark/benchmark.h>

#include <string>

#include "draw/text.h"

namespace pelomir {
namespace {

// One row of printable characters that differ from row to row.
std::string row_text(int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) {
    text.push_back(static_cast<char>(' ' + (row * 7 + column) % 95));
  }
  return text;
}

// Rows 1-29 end with a line end, the last row ends in the bottom-right
// cell and so leaves its scroll pending: no scrolling in the loop.
void BM_FullScreenByRows(benchmark::State& state) {
  GraphicsScreen screen;
  std::string rows[30];
  for (int row = 0; row < 30; ++row) {
    rows[row] = row_text(row);
  }
  for (auto _ : state) {
    locate(screen, 1, 1);
    for (const std::string& text : rows) {
      print_text(screen, text);
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 80 * 30);
}
BENCHMARK(BM_FullScreenByRows);

void BM_FullScreenByCharacters(benchmark::State& state) {
  GraphicsScreen screen;
  const std::string text = row_text(3);
  for (auto _ : state) {
    locate(screen, 1, 1);
    for (int row = 0; row < 30; ++row) {
      for (const char c : text) {
        print_text(screen, std::string_view(&c, 1));
      }
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 80 * 30);
}
BENCHMARK(BM_FullScreenByCharacters);

// Printing on past the bottom: every row scrolls the whole screen.
void BM_ScrollingRows(benchmark::State& state) {
  GraphicsScreen screen;
  const std::string text = row_text(5);
  locate(screen, 30, 1);
  for (auto _ : state) {
    print_text(screen, text);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollingRows);

void BM_SuccessRateMask(benchmark::State& state) {
  GraphicsScreen screen;
  for (auto _ : state) {
    locate(screen, 10, 20);
    print_formatted(screen, "TO JE ##.## % USPEH ", {200.0 / 3.0});
    benchmark::DoNotOptimize(screen.pixels.data());
  }
}
BENCHMARK(BM_SuccessRateMask);

}  // namespace
}  // namespace pelomir
