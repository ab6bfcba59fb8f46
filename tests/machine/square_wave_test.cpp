// SPDX-License-Identifier: GPL-2.0-or-later
// The rendered speaker: pitch and length of a game tone measured in the
// samples, edges on the timeline to a sample, no alias below a high tone,
// exact silence (no drift), streaming in any block size, and the stop.
#include "machine/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace pelomir {
namespace {

constexpr double sample_rate = default_sample_rate;
constexpr std::uint64_t start = 1000 * fast_ticks_per_clock_tick;
constexpr int level = 9830;  // the wave's high level

// Where a fast tick lies in the samples of a wave that began at `origin`.
double sample_at(std::uint64_t origin, std::uint64_t fast_tick,
                 double rate = sample_rate) {
  return static_cast<double>(fast_tick - origin) * 2048.0 * rate /
         timer_input_hz;
}

// Sub-sample times at which |x| first rises through half the level and
// last falls through it.
double onset(const std::vector<std::int16_t>& x) {
  for (std::size_t i = 1; i < x.size(); ++i) {
    const double a = std::abs(x[i - 1]);
    const double b = std::abs(x[i]);
    if (a < level / 2.0 && b >= level / 2.0) {
      return static_cast<double>(i - 1) + (level / 2.0 - a) / (b - a);
    }
  }
  return -1;
}

double offset(const std::vector<std::int16_t>& x) {
  for (std::size_t i = x.size() - 1; i > 0; --i) {
    const double a = std::abs(x[i - 1]);
    const double b = std::abs(x[i]);
    if (a >= level / 2.0 && b < level / 2.0) {
      return static_cast<double>(i - 1) + (a - level / 2.0) / (a - b);
    }
  }
  return -1;
}

// Frequency from the rising zero crossings between two sample times.
double pitch_hz(const std::vector<std::int16_t>& x, double from, double to,
                double rate, std::size_t* crossings) {
  std::vector<double> at;
  for (std::size_t i = 1; i < x.size(); ++i) {
    const auto t = static_cast<double>(i);
    if (t > from && t < to && x[i - 1] < 0 && x[i] >= 0) {
      at.push_back(static_cast<double>(i - 1) +
                   -x[i - 1] / static_cast<double>(x[i] - x[i - 1]));
    }
  }
  *crossings = at.size();
  if (at.size() < 2) {
    return 0;
  }
  return rate * static_cast<double>(at.size() - 1) / (at.back() - at.front());
}

// Amplitude of one frequency in a Blackman-Harris window of the samples.
double amplitude_at(const std::vector<std::int16_t>& x, std::size_t first,
                    std::size_t count, double hz) {
  constexpr double two_pi = 2.0 * std::numbers::pi;
  double re = 0;
  double im = 0;
  double window_sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t =
        two_pi * static_cast<double>(i) / static_cast<double>(count - 1);
    const double w = 0.35875 - 0.48829 * std::cos(t) +
                     0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    const double phase = two_pi * hz * static_cast<double>(i) / sample_rate;
    re += w * x[first + i] * std::cos(phase);
    im -= w * x[first + i] * std::sin(phase);
    window_sum += w;
  }
  return 2.0 * std::hypot(re, im) / window_sum;
}

// The loudest alias (in dB against the fundamental) that the odd
// harmonics above half the sample rate fold down to below the tone.
double worst_alias_below_db(const std::vector<std::int16_t>& x,
                            double tone_hz) {
  constexpr std::size_t first = 1000;
  constexpr std::size_t count = 16384;
  const double fundamental = amplitude_at(x, first, count, tone_hz);
  double worst = -400;
  for (int h = 3; h <= 61; h += 2) {
    const double hz = h * tone_hz;
    const double alias =
        std::abs(hz - std::round(hz / sample_rate) * sample_rate);
    if (hz < sample_rate / 2 || alias >= tone_hz * 0.98 || alias < 20) {
      continue;
    }
    worst = std::max(
        worst,
        20 * std::log10(amplitude_at(x, first, count, alias) / fundamental));
  }
  return worst;
}

TEST(SquareWave, HighGameToneHasItsPitchAndLengthInTheSamples) {
  // "O6C32": C of octave 6 for 32 fast ticks, then 4 of silence, at the
  // usual rate and at rates an audio device may offer instead.
  const Note note{start, 282, 32, 4};
  const std::uint64_t origin = start - 32;
  for (const int rate : {default_sample_rate, 48000, 22050}) {
    SCOPED_TRACE(rate);
    const std::vector<std::int16_t> x =
        render_notes({note}, origin, start + 96, rate);
    const double begin = onset(x);
    const double end = offset(x);
    EXPECT_NEAR(begin, sample_at(origin, start, rate), 1.0);
    EXPECT_NEAR(end, sample_at(origin, start + 32, rate), 1.0);
    const double length_ms = (end - begin) / rate * 1000;
    EXPECT_NEAR(length_ms, 32 * 2048 / timer_input_hz * 1000, 1000.0 / rate);
    std::size_t crossings = 0;
    const double hz = pitch_hz(x, begin, end, rate, &crossings);
    EXPECT_NEAR(hz, timer_input_hz / 282, 0.5);
    EXPECT_EQ(crossings, 232U);
    if (rate == default_sample_rate) {
      RecordProperty("pitch_hz", std::to_string(hz));
      RecordProperty("length_ms", std::to_string(length_ms));
    }
    // Silent before the edge's ripple and after the end's.
    for (std::size_t i = 0; i + 20 < static_cast<std::size_t>(begin); ++i) {
      ASSERT_EQ(x[i], 0) << i;
    }
    for (std::size_t i = static_cast<std::size_t>(end) + 20; i < x.size();
         ++i) {
      ASSERT_EQ(x[i], 0) << i;
    }
  }
}

struct HalfCase {
  std::uint16_t divisor;
  double high_counts;  // the timer holds the output high this long
};

void PrintTo(const HalfCase& c, std::ostream* os) {
  *os << "divisor " << c.divisor;
}

class SquareWaveHalves : public ::testing::TestWithParam<HalfCase> {};

// Rendered at the timer's own rate, one sample is one timer count: the
// wave's zero crossings show how long each half lasts, to a fraction of a
// count.
TEST_P(SquareWaveHalves, HighHalfIsTheLongerOneOfAnOddDivisor) {
  const HalfCase& c = GetParam();
  constexpr int timer_rate = 1193182;
  const Note note{start, c.divisor, 32, 0};
  const std::vector<std::int16_t> x =
      render_notes({note}, start, start + 32, timer_rate);
  std::vector<double> rising;
  std::vector<double> falling;
  // Away from the note's start and end, where the wave leaves and meets
  // silence with the ripple of the band limit round zero.
  for (std::size_t i = 2000; i + 2000 < x.size(); ++i) {
    const double a = x[i - 1];
    const double b = x[i];
    if ((a < 0) != (b < 0)) {
      (b >= 0 ? rising : falling)
          .push_back(static_cast<double>(i - 1) + a / (a - b));
    }
  }
  ASSERT_GE(rising.size(), 50U);
  for (std::size_t k = 0; k + 1 < rising.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_NEAR(rising[k + 1] - rising[k], c.divisor, 0.05);
    const auto fall =
        std::upper_bound(falling.begin(), falling.end(), rising[k]);
    ASSERT_NE(fall, falling.end());
    ASSERT_NEAR(*fall - rising[k], c.high_counts, 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(Divisors, SquareWaveHalves,
                         ::testing::Values(HalfCase{451, 226},
                                           HalfCase{452, 226},
                                           HalfCase{283, 142},
                                           HalfCase{1000, 500}),
                         [](const ::testing::TestParamInfo<HalfCase>& param) {
                           return "d" + std::to_string(param.param.divisor);
                         });

TEST(SquareWave, LowToneHoldsTheExactLevelsAndNeverClips) {
  // C of octave 0, 66 Hz: long half periods with flat tops.
  const Note note{start, 18078, 400, 0};
  const std::vector<std::int16_t> x = render_notes({note}, start, start + 420);
  const double half_period = 18078 / 2.0 * sample_rate / timer_input_hz;
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto middle = static_cast<std::size_t>(half_period * (k + 0.5));
    EXPECT_EQ(x[middle], k % 2 == 0 ? level : -level);
  }
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  EXPECT_LT(std::max(-*low, +*high), 32767 * 4 / 10);
}

TEST(SquareWave, HighToneHasNoAliasBelowIt) {
  // Divisor 298: 4004 Hz, whose harmonics reach far past the sample rate.
  const std::uint16_t divisor = 298;
  const double tone_hz = timer_input_hz / divisor;
  const std::vector<std::int16_t> x =
      render_notes({Note{start, divisor, 2000, 0}}, start, start + 2000);
  const double worst = worst_alias_below_db(x, tone_hz);
  RecordProperty("worst_alias_db", std::to_string(worst));
  EXPECT_LT(worst, -60.0);
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  EXPECT_LT(std::max(-*low, +*high), 32767 * 4 / 10);

  // The same measure hears the aliases of a square sampled point by point.
  std::vector<std::int16_t> naive(x.size());
  for (std::size_t i = 0; i < naive.size(); ++i) {
    const auto count = static_cast<long long>(static_cast<double>(i) *
                                              timer_input_hz / sample_rate);
    naive[i] = count % divisor < (divisor + 1) / 2 ? level : -level;
  }
  EXPECT_GT(worst_alias_below_db(naive, tone_hz), -30.0);
}

TEST(SquareWave, SilentDivisorsAndGapsAreExactlyZero) {
  for (const int divisor : {0, 1, 20, 36}) {
    SCOPED_TRACE(divisor);
    const std::vector<std::int16_t> x =
        render_notes({Note{start, static_cast<std::uint16_t>(divisor), 64, 0}},
                     start - 10, start + 80);
    EXPECT_TRUE(
        std::all_of(x.begin(), x.end(), [](std::int16_t v) { return v == 0; }));
  }
  const std::vector<std::int16_t> lowest =
      render_notes({Note{start, 37, 64, 0}}, start - 10, start + 80);
  EXPECT_FALSE(std::all_of(lowest.begin(), lowest.end(),
                           [](std::int16_t v) { return v == 0; }));

  // A gap of 10 fast ticks between two notes: silent past the ripples.
  const std::uint64_t origin = start;
  const std::vector<std::int16_t> x =
      render_notes({Note{start, 451, 32, 10}, Note{start + 42, 451, 32, 0}},
                   origin, start + 80);
  const auto quiet_from =
      static_cast<std::size_t>(sample_at(origin, start + 32)) + 20;
  const auto quiet_to =
      static_cast<std::size_t>(sample_at(origin, start + 42)) - 20;
  for (std::size_t i = quiet_from; i < quiet_to; ++i) {
    ASSERT_EQ(x[i], 0) << i;
  }
}

TEST(SquareWave, LongRunEndsInExactSilence) {
  // Ten seconds of back-to-back notes with odd and even divisors.
  std::vector<Note> notes;
  std::uint64_t at = start;
  const std::uint16_t divisors[] = {282, 17016, 451, 1491, 37, 26515, 299};
  for (int i = 0; i < 600; ++i) {
    const std::uint32_t tone = 7 + static_cast<std::uint32_t>(i % 5);
    notes.push_back(Note{at, divisors[i % 7], tone, i % 3 == 0 ? 0U : 1U});
    at += tone + notes.back().gap_fast_ticks;
  }
  const std::vector<std::int16_t> x = render_notes(notes, start, at + 20);
  const auto silent_from = static_cast<std::size_t>(sample_at(start, at)) + 20;
  ASSERT_LT(silent_from, x.size());
  for (std::size_t i = silent_from; i < x.size(); ++i) {
    ASSERT_EQ(x[i], 0) << i;
  }
}

TEST(SquareWave, StreamingInAnyBlocksGivesTheSameSamples) {
  const std::vector<Note> notes = {
      {start + 3, 282, 32, 4},     {start + 39, 17016, 16, 2},
      {start + 57, 30, 16, 2},     {start + 100, 26515, 64, 0},
      {start + 164, 1492, 144, 0},
  };
  const std::uint64_t end = start + 330;
  const std::vector<std::int16_t> whole = render_notes(notes, start, end);
  const std::size_t blocks[] = {1, 7, 333, 1023, 1025, 4097, 2};
  SquareWave wave(default_sample_rate, start);
  for (const Note& note : notes) {
    wave.add_note(note);
  }
  std::vector<std::int16_t> streamed(whole.size());
  std::size_t done = 0;
  for (int i = 0; done < streamed.size(); ++i) {
    const std::size_t block = std::min(blocks[i % 7], streamed.size() - done);
    wave.render(streamed.data() + done, block);
    done += block;
  }
  EXPECT_EQ(wave.samples_rendered(), whole.size());
  EXPECT_TRUE(streamed == whole);
}

TEST(SquareWave, NotesAddedWhileStreamingSoundLikeNotesKnownAhead) {
  const std::vector<Note> notes = {{start + 40, 451, 32, 4},
                                   {start + 76, 564, 32, 4}};
  const std::vector<std::int16_t> whole =
      render_notes(notes, start, start + 140);
  // Each note comes while the wave is still a clock tick ahead of it.
  SquareWave wave(default_sample_rate, start);
  std::vector<std::int16_t> streamed(whole.size());
  const auto first_part = static_cast<std::size_t>(sample_at(start, start + 8));
  wave.render(streamed.data(), first_part);
  wave.add_note(notes[0]);
  const auto second_part =
      static_cast<std::size_t>(sample_at(start, start + 44)) - first_part;
  wave.render(streamed.data() + first_part, second_part);
  wave.add_note(notes[1]);
  wave.render(streamed.data() + first_part + second_part,
              whole.size() - first_part - second_part);
  EXPECT_TRUE(streamed == whole);
}

TEST(SquareWave, LateNoteSoundsFromNowAndEndsInSilence) {
  SquareWave wave(default_sample_rate, start);
  std::vector<std::int16_t> x(6000);
  wave.render(x.data(), 1000);
  // Due long before the samples already given out.
  wave.add_note(Note{start, 18078, 200, 0});
  wave.render(x.data() + 1000, x.size() - 1000);
  EXPECT_TRUE(std::all_of(x.begin(), x.begin() + 1000,
                          [](std::int16_t v) { return v == 0; }));
  EXPECT_NE(x[1100], 0);
  const auto end = static_cast<std::size_t>(sample_at(start, start + 200));
  for (std::size_t i = end + 20; i < x.size(); ++i) {
    ASSERT_EQ(x[i], 0) << i;
  }
}

TEST(SquareWave, StopSilencesEverythingFromItsFastTick) {
  SquareWave wave(default_sample_rate, start);
  wave.add_note(Note{start + 10, 451, 300, 0});
  wave.stop_at(start + 60);
  wave.add_note(Note{start + 310, 451, 50, 0});  // after the stop
  std::vector<std::int16_t> x(
      static_cast<std::size_t>(sample_at(start, start + 400)));
  wave.render(x.data(), x.size());
  EXPECT_NEAR(offset(x), sample_at(start, start + 60), 1.0);
  const auto quiet = static_cast<std::size_t>(sample_at(start, start + 60));
  for (std::size_t i = quiet + 20; i < x.size(); ++i) {
    ASSERT_EQ(x[i], 0) << i;
  }
}

TEST(SquareWave, RenderCoversTheSamplesBeforeTheEnd) {
  const SquareWave wave(default_sample_rate, start);
  for (const std::uint64_t length : {1, 36, 582, 1165}) {
    SCOPED_TRACE(length);
    const std::vector<std::int16_t> x = render_notes({}, start, start + length);
    EXPECT_LT(wave.fast_tick_of_sample(x.size() - 1),
              static_cast<double>(start + length));
    EXPECT_GE(wave.fast_tick_of_sample(x.size()) + 1e-9,
              static_cast<double>(start + length));
  }
  EXPECT_TRUE(render_notes({}, start, start).empty());
}

}  // namespace
}  // namespace pelomir
