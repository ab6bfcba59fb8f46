// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings on the virtual machine: the game's sounds as notes on the
// timeline, when play_music, play_tone and beep return, the settings kept
// from string to string, the full queue, and bad strings.
#include "services/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

// Plays music strings, single tones and beeps against a virtual clock and compares the notes
// handed over, and the time each call returns, with exact numbers. MusicTest pairs a recording
// machine with a System. Its tests place the clock, call a service, then read the machine's notes,
// the clock and the settings kept in the System. The MusicParse tests check parsed notes without
// any machine, each with its own MusicState, and the SoundQueue test passes clock readings in
// directly. Notes pile up over a test, so a check reads the last one or the slice added since the
// call.
constexpr std::uint32_t start_clock_ticks = 1000;
// Expected values written as plain numbers rest on 32 fast ticks to the clock tick, such as a
// two-tick tone of 64, so a change of the ratio would change them too.
constexpr std::uint64_t tick = fast_ticks_per_clock_tick;

// Remembers when each note was handed over, to see that queueing waited.
class HandoverMachine : public VirtualMachine {
 public:
  using VirtualMachine::VirtualMachine;
  // Records the clock before passing the note on. The base call is still needed, because the tests
  // read the notes back through vm.notes().
  void play_note(const Note& note) override {
    handed_at.push_back(now_fast_ticks());
    VirtualMachine::play_note(note);
  }
  // One entry for each play_note call, in call order, so that entry i belongs to vm.notes()[i].
  std::vector<std::uint64_t> handed_at;
};

class MusicTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so vm can be used here. The limit is given in fast
  // ticks, hence the product.
  MusicTest() { vm.set_time_limit(100000 * tick); }
  // Moves the clock `fast_ticks` on with nothing scheduled.
  void advance(std::uint64_t fast_ticks) {
    vm.wait_until(vm.now_fast_ticks() + fast_ticks);
  }
  std::uint64_t now() { return vm.now_fast_ticks(); }

  // Must stay declared above system, which is constructed from it.
  HandoverMachine vm{start_clock_ticks};
  System system{vm};
};

// The start is left out because it depends on when the call is made. The tests check it against
// the clock or the note before.
struct PlainNote {
  std::uint16_t divisor;
  std::uint32_t tone_fast_ticks;
  std::uint32_t gap_fast_ticks;
};

struct SoundCase {
  const char* macro;
  std::vector<PlainNote> notes;
  // The sum of all tones and gaps, so nine notes of 16 + 2 make 162.
  std::uint64_t total_fast_ticks;
};

// Four pairs, or eight notes, each a 64th of 18 fast ticks split into a tone of 16 and a gap of 2,
// for 144 in all.
std::vector<PlainNote> alternating(std::uint16_t first, std::uint16_t second) {
  std::vector<PlainNote> notes;
  for (int i = 0; i < 4; ++i) {
    notes.push_back({first, 16, 2});
    notes.push_back({second, 16, 2});
  }
  return notes;
}

std::vector<SoundCase> game_sounds() {
  // Eight notes in octave 0, then the C of octave 6. Each octave up halves the divisor, rounding
  // down, so 18078 >> 6 gives 282.
  std::vector<PlainNote> refused = alternating(18078, 17016);
  refused.push_back({282, 16, 2});
  return {
      {"O6C32", {{282, 32, 4}}, 36},
      {"O5C32", {{564, 32, 4}}, 36},
      {"O5E32", {{451, 32, 4}}, 36},
      {"O0L64CC+CC+CC+CC+O6C", refused, 162},
      {"O1L64GG+GG+GG+GG+", alternating(6026, 5709), 144},
  };
}

TEST_F(MusicTest, GameSoundsQueueTheirNotesBackToBack) {
  for (const SoundCase& sound : game_sounds()) {
    SCOPED_TRACE(sound.macro);
    // vm.notes() still holds the sounds of earlier rounds, so only what lies past this index
    // belongs to the current one.
    const std::size_t before = vm.notes().size();
    play_music(system, sound.macro);
    const std::vector<Note> played(vm.notes().begin() + before,
                                   vm.notes().end());
    ASSERT_EQ(played.size(), sound.notes.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(played[i].divisor, sound.notes[i].divisor);
      EXPECT_EQ(played[i].tone_fast_ticks, sound.notes[i].tone_fast_ticks);
      EXPECT_EQ(played[i].gap_fast_ticks, sound.notes[i].gap_fast_ticks);
      if (i > 0) {
        EXPECT_EQ(played[i].start_fast_tick, played[i - 1].start_fast_tick +
                                                 played[i - 1].tone_fast_ticks +
                                                 played[i - 1].gap_fast_ticks);
      }
    }
    // end_fast_tick includes the last note's gap, so the difference covers the whole sound and not
    // just its tones.
    EXPECT_EQ(system.sound.end_fast_tick - played.front().start_fast_tick,
              sound.total_fast_ticks);
    // Let it end so the next sound starts from silence.
    advance(10 * tick);
  }
}

TEST_F(MusicTest, FirstNoteStartsOnTheNextClockTickAndReturnsBeforeItEnds) {
  for (const std::uint64_t into_tick : {0, 1, 17, 31}) {
    SCOPED_TRACE(into_tick);
    // Lands exactly into_tick past a tick boundary. The five ticks also outlast what is left of
    // the previous round's note, so each round starts from silence.
    advance(5 * tick - now() % tick + into_tick);
    const std::uint64_t called = now();
    play_music(system, "O6C32");
    const Note& note = vm.notes().back();
    EXPECT_EQ(note.start_fast_tick % tick, 0U);
    // Strictly later: a call made right on a boundary waits for the next one, a full 32 fast ticks
    // away.
    EXPECT_GT(note.start_fast_tick, called);
    EXPECT_LE(note.start_fast_tick, called + tick + 1);
    EXPECT_EQ(note.divisor, 282);
    EXPECT_EQ(note.tone_fast_ticks, 32U);
    EXPECT_EQ(note.gap_fast_ticks, 4U);
    // The call returns 22 fast ticks into the note, 10 before its tone of 32 ends.
    EXPECT_EQ(now(), note.start_fast_tick + 22);
  }
}

TEST_F(MusicTest, SecondStringFollowsTheFirstWithoutABreak) {
  play_music(system, "O5E32");
  const Note first = vm.notes().back();
  play_music(system, "O5C32");
  const Note second = vm.notes().back();
  // The second call comes while the first note still sounds, so its note starts where the first
  // one's 32 + 4 run out and not on a tick boundary.
  EXPECT_EQ(second.start_fast_tick, first.start_fast_tick + 36);
  EXPECT_EQ(now(), second.start_fast_tick + 22);
}

TEST_F(MusicTest, SettingsPersistFromOneStringToTheNext) {
  play_music(system, "O0L64CC+CC+CC+CC+O6C");
  EXPECT_EQ(system.music.octave, 6);
  // The 32 in C32 holds for that note alone, so the length set by L64 is still there after the
  // next string.
  EXPECT_EQ(system.music.length, 64);
  play_music(system, "O5C32");
  const Note note = vm.notes().back();
  EXPECT_EQ(note.divisor, 564);
  EXPECT_EQ(note.tone_fast_ticks, 32U);
  EXPECT_EQ(system.music.octave, 5);
  EXPECT_EQ(system.music.length, 64);
  // The kept length applies to a note without one.
  play_music(system, "D");
  // D takes both kept settings: octave 5 shifts its divisor right by 5, giving 502, and length 64
  // gives 18 fast ticks, of which 2 are gap.
  EXPECT_EQ(vm.notes().back().divisor, 16070 >> 5);
  EXPECT_EQ(vm.notes().back().tone_fast_ticks, 16U);
}

TEST(MusicParse, LowerCaseAndBlanksSoundTheSame) {
  // Separate states, so that neither parse can lend its octave or length to the other.
  MusicState upper_state;
  MusicState lower_state;
  const std::vector<MusicNote> upper =
      parse_music(upper_state, "O0L64CC+CC+CC+CC+O6C");
  const std::vector<MusicNote> lower =
      parse_music(lower_state, " o0 l64c\tc+ cc+\ncc+cc+o6c ");
  ASSERT_EQ(lower.size(), upper.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    EXPECT_EQ(lower[i].divisor, upper[i].divisor);
    EXPECT_EQ(lower[i].tone_fast_ticks, upper[i].tone_fast_ticks);
    EXPECT_EQ(lower[i].gap_fast_ticks, upper[i].gap_fast_ticks);
  }
  EXPECT_EQ(lower_state.octave, upper_state.octave);
  EXPECT_EQ(lower_state.length, upper_state.length);
}

struct NoteCase {
  const char* macro;
  std::uint16_t divisor;
  std::uint32_t duration_fast_ticks;  // tone and gap together
};

// A whole note is 1165 fast ticks and shorter ones round down, so a quarter is 291. Each dot adds
// half of the part added before it, rounded down: 291, then 145, then 72. A length on the note
// overrides L, so L8C2. starts from 582. Flattening the C of octave 0 goes below the lowest
// octave, so the divisor of B is doubled instead of shifted right.
TEST(MusicParse, AccidentalsOctavesLengthsAndDots) {
  const NoteCase cases[] = {
      {"C", 18078 >> 4, 291},     // octave 4, quarter at the start
      {"O2A", 2711, 291},         // 440.1 Hz
      {"O4C#", 17016 >> 4, 291},  // # and + both raise
      {"O4D-", 17016 >> 4, 291},
      {"O3B+", 18078 >> 4, 291},  // into the octave above
      {"O3C-", 9642 >> 2, 291},   // into the octave below
      {"O0C-", 9642 << 1, 291},
      {"O6B", 9642 >> 6, 291},
      {"C1", 18078 >> 4, 1165},
      {"C64", 18078 >> 4, 18},
      {"C4.", 18078 >> 4, 291 + 145},
      {"C4..", 18078 >> 4, 291 + 145 + 72},
      {"L8C", 18078 >> 4, 145},
      {"L8C2.", 18078 >> 4, 582 + 291},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.macro);
    // A new state for each case restores octave 4 and the quarter length. A shared one would carry
    // O2 or L8 into the cases that follow.
    MusicState state;
    const std::vector<MusicNote> notes = parse_music(state, c.macro);
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].divisor, c.divisor);
    EXPECT_EQ(notes[0].tone_fast_ticks + notes[0].gap_fast_ticks,
              c.duration_fast_ticks);
    // The gap is an eighth of the full length with its dots, rounded down: C4. lasts 436, so 54 of
    // it is gap.
    EXPECT_EQ(notes[0].gap_fast_ticks, c.duration_fast_ticks >> 3);
  }
}

// The limits sit just past accepted values: O6, C1 and C64 parse, while O7, C0 and C65 do not. A
// note may omit its number, but O and L may not.
TEST(MusicParse, BadCommandsAndNumbersAreError5) {
  const char* const bad[] = {
      "X",   "O7",     "O",  "O-1", "L0",
      "L65", "L",      "C0", "C65", "C+99999999999999",
      "P4",  "O5C32!",
  };
  for (const char* macro : bad) {
    SCOPED_TRACE(macro);
    MusicState state;
    try {
      parse_music(state, macro);
      ADD_FAILURE() << "accepted";
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.error_number, error_illegal_function_call);
    }
  }
}

TEST_F(MusicTest, BadStringPlaysNothing) {
  // The C32 before the bad letter is valid, yet it must not sound: the whole string is parsed
  // before a note is handed over.
  EXPECT_THROW(play_music(system, "O5C32Q"), ProgramEnded);
  EXPECT_TRUE(vm.notes().empty());
}

TEST_F(MusicTest, StringWithoutNotesReturnsAtOnce) {
  const std::uint64_t called = now();
  play_music(system, "O3 L16");
  EXPECT_EQ(now(), called);
  EXPECT_TRUE(vm.notes().empty());
  EXPECT_EQ(system.music.octave, 3);
  EXPECT_EQ(system.music.length, 16);
}

TEST_F(MusicTest, TrapdoorToneIsQueuedAndReturnsAtOnce) {
  advance(7);
  const std::uint64_t called = now();
  play_tone(system, 45, 2);
  EXPECT_EQ(now(), called);
  ASSERT_EQ(vm.notes().size(), 1U);
  const Note note = vm.notes().back();
  EXPECT_EQ(note.divisor, 26515);
  EXPECT_EQ(note.tone_fast_ticks, 64U);
  EXPECT_EQ(note.gap_fast_ticks, 0U);
  // The call comes 7 fast ticks into a tick, so the tone starts 25 later.
  EXPECT_EQ(note.start_fast_tick, called - called % tick + tick);
}

// The divisor is the PC timer's input of about 1.19 MHz over the pitch, rounded down, so 50000 Hz
// gives 23. A length of 0.01 ticks is 0.32 fast ticks and would round to nothing, so it is raised
// to 1.
TEST_F(MusicTest, ToneLengthsRoundToFastTicksAndAreAtLeastOne) {
  struct Case {
    int hz;
    double clock_ticks;
    std::uint16_t divisor;
    std::uint32_t tone_fast_ticks;
  };
  const Case cases[] = {
      {37, 1, 32248, 32},       {440, 0.5, 2711, 16},
      {1000, 0.01, 1193, 1},    {1000, 0, 1193, 1},
      {800, 1.0 / 64, 1491, 1}, {800, 3.0 / 64, 1491, 2},  // 1.5 rounds up
      {50000, 1, 23, 32},  // above the speaker: a silent divisor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    play_tone(system, c.hz, c.clock_ticks);
    EXPECT_EQ(vm.notes().back().divisor, c.divisor);
    EXPECT_EQ(vm.notes().back().tone_fast_ticks, c.tone_fast_ticks);
  }
}

TEST_F(MusicTest, ToneOutsideItsRangeIsError5) {
  // 37 Hz is the lowest pitch accepted, as the test above shows, so 36 is the first one refused.
  for (const auto& [hz, ticks] :
       {std::pair{36, 1.0}, std::pair{0, 1.0}, std::pair{-5, 1.0},
        std::pair{440, -1.0}, std::pair{440, 70000.0}}) {
    SCOPED_TRACE(hz);
    try {
      play_tone(system, hz, ticks);
      ADD_FAILURE() << "accepted";
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.error_number, error_illegal_function_call);
    }
  }
  EXPECT_TRUE(vm.notes().empty());
}

TEST_F(MusicTest, BeepHoldsUntilTheEighthTickAfterQueueing) {
  for (const std::uint64_t into_tick : {0, 1, 31}) {
    SCOPED_TRACE(into_tick);
    advance(20 * tick - now() % tick + into_tick);
    const std::uint64_t called = now();
    beep(system);
    const Note note = vm.notes().back();
    // Not the same as play_tone at 800 Hz, which gives 1491.
    EXPECT_EQ(note.divisor, 1492);
    EXPECT_EQ(note.tone_fast_ticks, 144U);
    EXPECT_EQ(note.gap_fast_ticks, 0U);
    // The division drops the part of the tick already gone, so the hold is 256 fast ticks from a
    // boundary but 225 when called 31 into a tick. Either way the tone of 144 is over by then.
    EXPECT_EQ(now(), (called / tick + 8) * tick);
    EXPECT_GT(now() - called, 7 * tick - 1);
    EXPECT_LE(now() - called, 8 * tick);
  }
}

TEST_F(MusicTest, ToneDuringMusicPlaysAfterIt) {
  play_tone(system, 45, 2);
  const Note tone = vm.notes().back();
  play_music(system, "O5E32");
  const Note note = vm.notes().back();
  // play_tone returned at once, so play_music is called before the tone has ended. Its note takes
  // the place right after the tone's 64 fast ticks, which have no gap.
  EXPECT_EQ(note.start_fast_tick, tone.start_fast_tick + 64);
  EXPECT_EQ(now(), note.start_fast_tick + 22);
}

TEST_F(MusicTest, FullQueueMakesTheCallerWaitAndDropsNothing) {
  std::string macro = "O3L64";
  // Eight more than the queue holds, so that some notes have to wait for room.
  constexpr std::size_t count = sound_queue_capacity + 8;
  for (std::size_t i = 0; i < count; ++i) {
    macro += i % 2 == 0 ? "C" : "D";
  }
  play_music(system, macro);
  ASSERT_EQ(vm.notes().size(), count);
  for (std::size_t i = 1; i < count; ++i) {
    EXPECT_EQ(vm.notes()[i].start_fast_tick,
              vm.notes()[i - 1].start_fast_tick + 18);
    // Handed over before it is due.
    EXPECT_LT(vm.handed_at[i], vm.notes()[i].start_fast_tick);
  }
  // The note after a full queue waits for the first one to end.
  const Note& first = vm.notes().front();
  // Equal times for the first and last of a queue's worth show that filling it takes no clock
  // time.
  EXPECT_EQ(vm.handed_at[sound_queue_capacity - 1], vm.handed_at[0]);
  EXPECT_GE(vm.handed_at[sound_queue_capacity], first.start_fast_tick + 18);
  EXPECT_LE(system.sound.notes.size(), sound_queue_capacity);
}

// The end is exclusive. The first note runs from 128 to 164, so a reading of 163 joins on at 164
// and moves the end to 200. A reading of 200 finds silence and goes to the next multiple of 32,
// which is 224.
TEST(SoundQueue, NoteFollowsOnlyWhileTheLastOneIsNotOver) {
  SoundQueue queue;
  const Note first = queue_note(queue, 100, 282, 32, 4);
  EXPECT_EQ(first.start_fast_tick, 128U);
  EXPECT_EQ(queue.end_fast_tick, 164U);
  // Still sounding one fast tick before its end: back to back.
  const Note second = queue_note(queue, 163, 282, 32, 4);
  EXPECT_EQ(second.start_fast_tick, 164U);
  // Over exactly at its end: wait for the next clock tick.
  const Note third = queue_note(queue, 200, 282, 32, 4);
  EXPECT_EQ(third.start_fast_tick, 224U);
  // Each keeps the reading that placed it, for whoever checks the place.
  EXPECT_EQ(first.queued_fast_tick, 100U);
  EXPECT_EQ(second.queued_fast_tick, 163U);
  EXPECT_EQ(third.queued_fast_tick, 200U);
  // Queueing at 200 also cleared the first two notes, which end at 164 and 200. The third, 224 +
  // 36, stays until the clock reads 260.
  EXPECT_EQ(queue.notes.size(), 1U);
  drop_finished_notes(queue, 259);
  EXPECT_EQ(queue.notes.size(), 1U);
  drop_finished_notes(queue, 260);
  EXPECT_TRUE(queue.notes.empty());
}

}  // namespace
}  // namespace pelomir
