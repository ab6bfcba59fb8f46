// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's sound: the note timeline rendered as a band-limited square
// wave. Each edge of the wave is a band-limited step placed at its exact
// sub-sample time, so high tones do not alias. Sample 0 lies at the origin
// fast tick; a note sounds exactly from its start fast tick for its tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/machine.h"

namespace pelomir {

inline constexpr int default_sample_rate = 44100;

class SquareWave {
 public:
  SquareWave(int sample_rate, std::uint64_t origin_fast_tick);
  ~SquareWave();
  SquareWave(const SquareWave&) = delete;
  SquareWave& operator=(const SquareWave&) = delete;

  // Notes come in time order and do not overlap.
  void add_note(const Note& note);
  // Silence from this fast tick on, whatever was queued.
  void stop_at(std::uint64_t fast_tick);
  // Renders the next `count` mono samples.
  void render(std::int16_t* out, std::size_t count);
  std::uint64_t samples_rendered() const;
  // The fast tick at which sample `index` lies.
  double fast_tick_of_sample(std::uint64_t index) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Renders a whole timeline from `origin` to `end` at once.
std::vector<std::int16_t> render_notes(const std::vector<Note>& notes,
                                       std::uint64_t origin_fast_tick,
                                       std::uint64_t end_fast_tick,
                                       int sample_rate = default_sample_rate);

}  // namespace pelomir
