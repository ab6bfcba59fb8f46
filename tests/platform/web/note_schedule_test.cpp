// SPDX-License-Identifier: GPL-2.0-or-later
// The game's notes on the audio clock: a tune keeps its exact times, a
// note after a silence is pinned afresh a margin ahead, silent divisors
// sound nothing.
#include "platform/web/note_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelomir {
namespace {

constexpr double margin = 0.02;
// One fast tick is about 1.7 ms; the schedule must hold to well below.
constexpr double exact = 1e-9;

double seconds(std::uint64_t fast_ticks) {
  return static_cast<double>(fast_ticks) / fast_ticks_per_second;
}

// "O0L64CC+CC+CC+CC+O6C": nine notes of 16 + 2 fast ticks, back to back.
std::vector<Note> refused_vowel(std::uint64_t start) {
  std::vector<Note> notes;
  for (int i = 0; i < 9; ++i) {
    const std::uint16_t divisor = i == 8 ? 282 : (i % 2 == 0 ? 18078 : 17016);
    notes.push_back(
        Note{start + 18u * static_cast<std::uint64_t>(i), divisor, 16, 2});
  }
  return notes;
}

TEST(NoteSchedule, ATuneKeepsItsExactTimes) {
  NoteSchedule schedule(margin);
  const std::uint64_t now = 5'000'000;  // late in the morning
  const double audio_now = 12.5;
  const std::vector<Note> notes = refused_vowel(now + 20);
  std::vector<ScheduledTone> tones;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // The game hands the notes over one after another, while the audio
    // clock runs on (the pin must not move with it).
    const auto tone = schedule.add(notes[i], now + i,
                                   audio_now + 0.001 * static_cast<double>(i));
    ASSERT_TRUE(tone.has_value()) << i;
    tones.push_back(*tone);
  }
  EXPECT_NEAR(tones[0].start_seconds, audio_now + margin + seconds(20), exact);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_NEAR(tones[i].start_seconds - tones[0].start_seconds,
                seconds(18 * i), exact)
        << i;
    EXPECT_NEAR(tones[i].stop_seconds - tones[i].start_seconds, seconds(16),
                exact)
        << i;
  }
  EXPECT_NEAR(tones[0].frequency_hz, 1193182.0 / 18078, 1e-9);
  EXPECT_NEAR(tones[8].frequency_hz, 1193182.0 / 282, 1e-9);
  EXPECT_EQ(schedule.timeline_end_fast_tick(), now + 20 + 162);
}

TEST(NoteSchedule, ANoteAfterASilenceIsPinnedAfresh) {
  NoteSchedule schedule(margin);
  const Note first{1000, 451, 32, 4};
  const auto a = schedule.add(first, 990, 3.0);
  ASSERT_TRUE(a.has_value());
  EXPECT_NEAR(a->start_seconds, 3.0 + margin + seconds(10), exact);
  // Long after the first has ended, with the audio clock drifted by 50 ms.
  const Note second{3000, 451, 32, 4};
  const double audio_later = 3.0 + seconds(2000) + 0.05;
  const auto b = schedule.add(second, 2990, audio_later);
  ASSERT_TRUE(b.has_value());
  EXPECT_NEAR(b->start_seconds, audio_later + margin + seconds(10), exact);
  // A note queued while the last still sounds follows on the same pin.
  const Note third{3036, 564, 32, 4};
  const auto c = schedule.add(third, 3010, audio_later + 0.5);
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(c->start_seconds - b->start_seconds, seconds(36), exact);
}

TEST(NoteSchedule, SilentDivisorsSoundNothingButKeepTheirPlace) {
  NoteSchedule schedule(margin);
  for (const int divisor : {0, 1, 36}) {
    EXPECT_FALSE(
        schedule
            .add(Note{100, static_cast<std::uint16_t>(divisor), 32, 4}, 90, 1.0)
            .has_value())
        << divisor;
  }
  EXPECT_EQ(schedule.timeline_end_fast_tick(), 136u);
  // The note after the silent one belongs to the same stretch of time.
  const auto next = schedule.add(Note{136, 37, 32, 0}, 100, 1.0);
  ASSERT_TRUE(next.has_value());
  EXPECT_NEAR(next->frequency_hz, 1193182.0 / 37, 1e-9);
  EXPECT_NEAR(next->start_seconds, 1.0 + margin + seconds(136 - 90), exact);
  // A note without a tone (only a gap) sounds nothing either.
  EXPECT_FALSE(schedule.add(Note{168, 451, 0, 4}, 150, 1.0).has_value());
}

}  // namespace
}  // namespace pelomir
