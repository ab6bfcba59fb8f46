// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's square wave, band-limited. Notes become edges at exact
// timer-clock times (the timer counts 1193182 Hz, 2048 to a fast tick, and
// a divisor d holds the output high for (d+1)/2 counts and low for d/2, as
// the timer's square-wave mode does). Each edge adds a windowed-sinc
// impulse, taken from a table of sub-sample phases, to a buffer of sample
// differences; the output is the running sum of that buffer. The table's
// taps are integers that add up to exactly one unit in every phase, so the
// sum returns to the exact level after every edge and never drifts, and the
// result does not depend on how the output is split into blocks.
#include "machine/square_wave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

namespace pelomir {
namespace {

constexpr int kernel_taps = 32;
constexpr int kernel_half = kernel_taps / 2;
constexpr int kernel_phases = 512;
// Cut-off of the band limit as a fraction of the sample rate; the window's
// transition band ends about at half the sample rate.
constexpr double cutoff_per_sample = 0.42;
constexpr int unit_shift = 16;
constexpr std::int64_t unit = std::int64_t{1} << unit_shift;

constexpr std::int64_t timer_counts_per_fast_tick = 2048;
constexpr std::int64_t timer_hz = 1193182;
constexpr std::uint16_t highest_silent_divisor = 36;

// About 30% of full scale: the overshoot of the band-limited edges and
// the fundamental of a high tone stay well clear of clipping.
constexpr std::int32_t amplitude = 9830;

constexpr std::size_t block_samples = 1024;

using Kernel = std::array<std::array<std::int32_t, kernel_taps>, kernel_phases>;

// The band-limited step S(t), rising from 0 at t = -kernel_half samples to
// 1 at +kernel_half, is integrated from a Blackman-windowed sinc on a grid
// of 1/kernel_phases samples. Tap i of phase j adds S(t) - S(t - 1) for the
// sample at t = i - (kernel_half - 1) - j / kernel_phases from the edge.
Kernel make_kernel() {
  constexpr int grid = kernel_taps * kernel_phases;
  constexpr int sub_steps = 8;  // midpoint rule inside each grid cell
  constexpr double pi = 3.14159265358979323846;
  std::vector<double> step(grid + 1, 0.0);
  for (int k = 0; k < grid; ++k) {
    double area = 0.0;
    for (int s = 0; s < sub_steps; ++s) {
      const double t =
          -kernel_half + (k + (s + 0.5) / sub_steps) / kernel_phases;
      const double x = 2.0 * cutoff_per_sample * t;
      const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
      const double w = 0.42 + 0.5 * std::cos(2.0 * pi * t / kernel_taps) +
                       0.08 * std::cos(4.0 * pi * t / kernel_taps);
      area += sinc * w;
    }
    step[k + 1] = step[k] + area;
  }
  for (double& value : step) {
    value /= step[grid];
  }
  const auto step_at = [&](int index) { return index < 0 ? 0.0 : step[index]; };
  Kernel kernel{};
  for (int j = 0; j < kernel_phases; ++j) {
    std::int64_t total = 0;
    int centre = 0;
    for (int i = 0; i < kernel_taps; ++i) {
      const double tap =
          step_at((i + 1) * kernel_phases - j) - step_at(i * kernel_phases - j);
      kernel[j][i] = static_cast<std::int32_t>(std::lround(tap * unit));
      total += kernel[j][i];
      if (kernel[j][i] > kernel[j][centre]) {
        centre = i;
      }
    }
    // Rounding leaves the taps a few parts off one unit; the largest tap
    // takes the difference, so every edge moves the level exactly.
    kernel[j][centre] += static_cast<std::int32_t>(unit - total);
  }
  return kernel;
}

const Kernel& band_limited_kernel() {
  static const Kernel kernel = make_kernel();
  return kernel;
}

struct Edge {
  std::int64_t timer_count = 0;  // since the midnight before the run
  std::int32_t level = 0;        // the output from this edge on
};

}  // namespace

struct SquareWave::State {
  int sample_rate = default_sample_rate;
  std::uint64_t origin_fast_tick = 0;
  std::int64_t origin_count = 0;

  // The notes not yet turned into edges.
  std::deque<Note> notes;
  std::int64_t last_end_count = 0;

  // The note whose edges are being made.
  bool in_note = false;
  std::int64_t note_end_count = 0;
  std::int64_t next_toggle_count = 0;
  std::int32_t made_level = 0;
  std::int64_t high_counts = 0;
  std::int64_t low_counts = 0;
  std::optional<Edge> next_edge;

  std::optional<std::int64_t> stop_count;
  bool stopped = false;

  // Output: the level of the edges added so far, the sample differences
  // from sample `position` on, and their running sum.
  std::int32_t level = 0;
  std::uint64_t position = 0;
  std::vector<std::int64_t> differences =
      std::vector<std::int64_t>(block_samples + kernel_taps, 0);
  std::int64_t sum = 0;

  // Where an edge's impulse goes: its first sample and its phase.
  struct Place {
    std::int64_t first_sample = 0;
    int phase = 0;
  };

  // The next edge of the notes, left in next_edge until it is used.
  const std::optional<Edge>& peek_edge();
  Place place(std::int64_t timer_count) const;
  void add_edge(const Edge& edge);
  // Adds every edge whose impulse begins at or before `last_sample`.
  void add_due_edges(std::int64_t last_sample);
  void render_block(std::int16_t* out, std::size_t count);
};

const std::optional<Edge>& SquareWave::State::peek_edge() {
  while (!next_edge) {
    if (in_note) {
      if (next_toggle_count < note_end_count) {
        made_level = -made_level;
        next_edge = Edge{next_toggle_count, made_level};
        next_toggle_count += made_level > 0 ? high_counts : low_counts;
      } else {
        in_note = false;
        if (made_level != 0) {
          made_level = 0;
          next_edge = Edge{note_end_count, 0};
        }
      }
      continue;
    }
    if (notes.empty()) {
      break;
    }
    const Note note = notes.front();
    notes.pop_front();
    const std::int64_t end_count =
        static_cast<std::int64_t>(note.start_fast_tick + note.tone_fast_ticks) *
        timer_counts_per_fast_tick;
    // A note that overlaps the one before starts when that one ends.
    const std::int64_t start_count =
        std::max(static_cast<std::int64_t>(note.start_fast_tick) *
                     timer_counts_per_fast_tick,
                 last_end_count);
    last_end_count = std::max(last_end_count, end_count);
    if (note.divisor <= highest_silent_divisor || start_count >= end_count) {
      continue;
    }
    in_note = true;
    note_end_count = end_count;
    high_counts = (note.divisor + 1) / 2;
    low_counts = note.divisor / 2;
    made_level = amplitude;
    next_edge = Edge{start_count, made_level};
    next_toggle_count = start_count + high_counts;
  }
  return next_edge;
}

SquareWave::State::Place SquareWave::State::place(
    std::int64_t timer_count) const {
  const std::int64_t since_origin = timer_count - origin_count;
  if (since_origin < 0) {
    return Place{std::numeric_limits<std::int64_t>::min() / 2, 0};
  }
  // Exact: the edge lies at scaled / timer_hz samples from sample 0.
  const std::int64_t scaled = since_origin * sample_rate;
  std::int64_t whole = scaled / timer_hz;
  std::int64_t phase =
      (scaled % timer_hz * kernel_phases + timer_hz / 2) / timer_hz;
  if (phase == kernel_phases) {
    phase = 0;
    ++whole;
  }
  return Place{whole - (kernel_half - 1), static_cast<int>(phase)};
}

void SquareWave::State::add_edge(const Edge& edge) {
  const std::int64_t delta = edge.level - level;
  level = edge.level;
  if (delta == 0) {
    return;
  }
  Place at = place(edge.timer_count);
  const auto now = static_cast<std::int64_t>(position);
  if (at.first_sample < now) {
    // Too late to begin its rise before the samples already given out:
    // the edge begins at the first sample still to come, late but exact
    // in level.
    at = Place{now, 0};
  }
  const std::array<std::int32_t, kernel_taps>& taps =
      band_limited_kernel()[at.phase];
  std::int64_t* target = differences.data() + (at.first_sample - now);
  for (int i = 0; i < kernel_taps; ++i) {
    target[i] += delta * taps[i];
  }
}

void SquareWave::State::add_due_edges(std::int64_t last_sample) {
  while (!stopped) {
    const std::optional<Edge>& edge = peek_edge();
    if (stop_count && (!edge || edge->timer_count >= *stop_count)) {
      if (place(*stop_count).first_sample > last_sample) {
        return;
      }
      add_edge(Edge{*stop_count, 0});
      stopped = true;
      notes.clear();
      in_note = false;
      next_edge.reset();
      return;
    }
    if (!edge || place(edge->timer_count).first_sample > last_sample) {
      return;
    }
    add_edge(*edge);
    next_edge.reset();
  }
}

void SquareWave::State::render_block(std::int16_t* out, std::size_t count) {
  // Every edge whose impulse reaches into this block goes in first.
  add_due_edges(static_cast<std::int64_t>(position + count) - 1);
  for (std::size_t n = 0; n < count; ++n) {
    sum += differences[n];
    const std::int64_t value = (sum + unit / 2) >> unit_shift;
    out[n] = static_cast<std::int16_t>(std::clamp<std::int64_t>(
        value, std::int16_t{-32768}, std::int16_t{32767}));
  }
  const auto kept = static_cast<std::ptrdiff_t>(count);
  std::copy(differences.begin() + kept,
            differences.begin() + kept + kernel_taps, differences.begin());
  std::fill(differences.begin() + kernel_taps, differences.end(), 0);
  position += count;
}

SquareWave::SquareWave(int sample_rate, std::uint64_t origin_fast_tick)
    : state_(std::make_unique<State>()) {
  // The table is built here, on the caller's thread, rather than on the
  // first render, which may run on the audio thread.
  band_limited_kernel();
  state_->sample_rate = sample_rate > 0 ? sample_rate : default_sample_rate;
  state_->origin_fast_tick = origin_fast_tick;
  state_->origin_count =
      static_cast<std::int64_t>(origin_fast_tick) * timer_counts_per_fast_tick;
  state_->last_end_count = state_->origin_count;
}

SquareWave::~SquareWave() = default;

void SquareWave::add_note(const Note& note) {
  if (state_->stopped) {
    return;
  }
  if (state_->stop_count && static_cast<std::int64_t>(note.start_fast_tick) *
                                    timer_counts_per_fast_tick >=
                                *state_->stop_count) {
    return;
  }
  state_->notes.push_back(note);
}

void SquareWave::stop_at(std::uint64_t fast_tick) {
  const std::int64_t count =
      static_cast<std::int64_t>(fast_tick) * timer_counts_per_fast_tick;
  if (!state_->stop_count || count < *state_->stop_count) {
    state_->stop_count = count;
  }
}

void SquareWave::render(std::int16_t* out, std::size_t count) {
  while (count > 0) {
    const std::size_t block = std::min(count, block_samples);
    state_->render_block(out, block);
    out += block;
    count -= block;
  }
}

std::uint64_t SquareWave::samples_rendered() const {
  return state_->position;
}

double SquareWave::fast_tick_of_sample(std::uint64_t index) const {
  return static_cast<double>(state_->origin_fast_tick) +
         static_cast<double>(index) * static_cast<double>(timer_hz) /
             (static_cast<double>(timer_counts_per_fast_tick) *
              state_->sample_rate);
}

std::vector<std::int16_t> render_notes(const std::vector<Note>& notes,
                                       std::uint64_t origin_fast_tick,
                                       std::uint64_t end_fast_tick,
                                       int sample_rate) {
  SquareWave wave(sample_rate, origin_fast_tick);
  for (const Note& note : notes) {
    wave.add_note(note);
  }
  std::vector<std::int16_t> samples;
  if (end_fast_tick > origin_fast_tick && sample_rate > 0) {
    // The samples that lie before the end fast tick.
    const std::int64_t scaled =
        static_cast<std::int64_t>(end_fast_tick - origin_fast_tick) *
        timer_counts_per_fast_tick * sample_rate;
    samples.resize(
        static_cast<std::size_t>((scaled + timer_hz - 1) / timer_hz));
    wave.render(samples.data(), samples.size());
  }
  return samples;
}

}  // namespace pelomir
