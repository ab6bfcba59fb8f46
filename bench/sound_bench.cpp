// SPDX-License-Identifier: GPL-2.0-or-later
// Render speed of the speaker's square wave: a second of the game's
// highest tone, of its lowest, and a run of short notes, in audio-callback
// sized blocks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "machine/square_wave.h"

namespace pelomir {
namespace {

constexpr std::uint64_t start = 1000 * fast_ticks_per_clock_tick;
constexpr std::uint32_t one_second_fast_ticks = 583;
constexpr std::size_t callback_samples = 512;

void render_second(benchmark::State& state, const std::vector<Note>& notes) {
  std::vector<std::int16_t> block(callback_samples);
  const auto samples = static_cast<std::size_t>(default_sample_rate);
  for (auto _ : state) {
    SquareWave wave(default_sample_rate, start);
    for (const Note& note : notes) {
      wave.add_note(note);
    }
    for (std::size_t done = 0; done < samples; done += callback_samples) {
      wave.render(block.data(), callback_samples);
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(samples));
}

void BM_HighTone(benchmark::State& state) {
  render_second(state, {Note{start, 282, one_second_fast_ticks, 0}});
}
BENCHMARK(BM_HighTone);

void BM_LowTone(benchmark::State& state) {
  render_second(state, {Note{start, 18078, one_second_fast_ticks, 0}});
}
BENCHMARK(BM_LowTone);

void BM_RefusedVowelNotes(benchmark::State& state) {
  // The refused-vowel string over and over: short notes with gaps.
  std::vector<Note> notes;
  for (std::uint64_t at = start; at < start + one_second_fast_ticks; at += 18) {
    const bool sharp = (at - start) / 18 % 2 == 1;
    notes.push_back(
        Note{at, sharp ? std::uint16_t{17016} : std::uint16_t{18078}, 16, 2});
  }
  render_second(state, notes);
}
BENCHMARK(BM_RefusedVowelNotes);

}  // namespace
}  // namespace pelomir
