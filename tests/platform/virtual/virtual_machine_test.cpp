// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual machine: a clock that moves only in wait_until and only up
// to the next action, one action per wait in the order added, the end of
// the schedule, the time limit, and runs that repeat exactly.
#include "platform/virtual/virtual_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/clock.h"
#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

TEST(VirtualMachine, ClockStartsAtTheTickCountAndMovesOnlyInWaits) {
  VirtualMachine vm(7);
  EXPECT_EQ(vm.now_fast_ticks(), 7U * 32);
  EXPECT_EQ(vm.start_fast_tick(), 7U * 32);
  vm.present(Pixels{});
  vm.play_note({vm.now_fast_ticks(), 282, 32, 4});
  EXPECT_EQ(vm.now_fast_ticks(), 7U * 32);
  vm.wait_until(7 * 32 + 50);
  EXPECT_EQ(vm.now_fast_ticks(), 7U * 32 + 50);
  vm.wait_until(10);  // the past: nothing happens
  EXPECT_EQ(vm.now_fast_ticks(), 7U * 32 + 50);
}

TEST(VirtualMachine, WaitsStopAtTheNextActionAndRunOneActionEach) {
  VirtualMachine vm;
  std::vector<std::string> log;
  auto note = [&log, &vm](std::string what) {
    return [&log, &vm, what](VirtualMachine&) {
      log.push_back(what + "@" + std::to_string(vm.now_fast_ticks()));
    };
  };
  vm.add_action(100, note("first"));
  vm.add_action(100, note("second"));
  vm.add_action(150, note("third"));

  vm.wait_until(1000);
  EXPECT_EQ(vm.now_fast_ticks(), 100U);
  EXPECT_TRUE(log.empty());
  vm.wait_until(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"first@100"}));
  EXPECT_EQ(vm.now_fast_ticks(), 100U);  // running an action takes no time
  vm.wait_until(1000);
  EXPECT_EQ(log.back(), "second@100");
  vm.wait_until(120);  // the next action is later: only time passes
  EXPECT_EQ(vm.now_fast_ticks(), 120U);
  EXPECT_EQ(log.size(), 2U);
  vm.wait_until(1000);
  vm.wait_until(1000);
  EXPECT_EQ(log.back(), "third@150");
  EXPECT_TRUE(vm.actions_done());
  EXPECT_FALSE(vm.close_requested());
  vm.wait_until(1000);
  EXPECT_EQ(vm.now_fast_ticks(), 1000U);
}

TEST(VirtualMachine, ActionsRunInTheOrderAdded) {
  VirtualMachine vm;
  std::string order;
  vm.add_action(50, [&order](VirtualMachine&) { order += 'a'; });
  vm.add_action(10, [&order](VirtualMachine&) { order += 'b'; });
  while (!vm.actions_done()) {
    vm.wait_until(vm.now_fast_ticks() + 1000);
  }
  EXPECT_EQ(order, "ab");
  EXPECT_EQ(vm.now_fast_ticks(), 50U);
}

TEST(VirtualMachine, EndsAtTheFirstWaitAfterTheLastAction) {
  VirtualMachine vm;
  vm.end_when_actions_done(true);
  vm.add_action(40, nullptr);
  vm.wait_until(100);
  vm.wait_until(100);
  EXPECT_FALSE(vm.close_requested());
  vm.wait_until(100);
  EXPECT_TRUE(vm.close_requested());
  EXPECT_EQ(vm.now_fast_ticks(), 40U);
}

TEST(VirtualMachine, TimeLimitStopsTheClockAndCloses) {
  VirtualMachine vm(3);
  vm.set_time_limit(500);
  vm.wait_until(vm.now_fast_ticks() + 499);
  EXPECT_FALSE(vm.close_requested());
  vm.wait_until(~std::uint64_t{0});
  EXPECT_EQ(vm.now_fast_ticks() - vm.start_fast_tick(), 500U);
  EXPECT_TRUE(vm.close_requested());
}

TEST(VirtualMachine, KeysComeOutInOrderAndNotesAndPicturesAreKept) {
  VirtualMachine vm;
  vm.press_key({'a', 30, false});
  vm.press_key({0, 60, false});
  EXPECT_EQ(vm.poll_key()->code, 'a');
  EXPECT_EQ(vm.poll_key()->scan, 60);
  EXPECT_FALSE(vm.poll_key().has_value());

  Pixels picture{};
  picture[640 * 479 + 639] = 12;
  vm.present(picture);
  picture[0] = 3;  // the machine kept its own copy
  EXPECT_EQ(vm.screen()[640 * 479 + 639], 12);
  EXPECT_EQ(vm.screen()[0], 0);
  EXPECT_EQ(vm.present_count(), 1U);

  vm.play_note({64, 451, 32, 4});
  ASSERT_EQ(vm.notes().size(), 1U);
  EXPECT_EQ(vm.notes()[0].divisor, 451);
  EXPECT_FALSE(vm.sound_stopped());
  vm.stop_sound();
  EXPECT_TRUE(vm.sound_stopped());
}

// A replay's machine reads the game's screen only when asked: what it
// gives is the picture as it stands then, and once the machine has decided
// to close it keeps the last picture, whatever the game does after.
TEST(VirtualMachine, ScreenReadWhenAskedIsTheLastPictureAtTheAsking) {
  VirtualMachine vm;
  vm.read_screen_when_asked(true);
  vm.end_when_actions_done(true);
  Pixels picture{};
  picture[7] = 5;
  vm.present(picture);
  EXPECT_EQ(vm.present_count(), 1U);
  EXPECT_EQ(vm.screen()[7], 5);
  picture[7] = 6;  // the game draws and presents again
  vm.present(picture);
  EXPECT_EQ(vm.screen()[7], 6);
  picture[8] = 9;
  vm.present(picture);  // as the game does before each wait
  vm.wait_until(10);    // no actions left: the machine closes here
  EXPECT_TRUE(vm.close_requested());
  picture[8] = 1;  // drawn after the end: not the last picture
  EXPECT_EQ(vm.screen()[7], 6);
  EXPECT_EQ(vm.screen()[8], 9);
}

TEST(VirtualMachine, ScreenReadWhenAskedIsKeptAtTheTimeLimit) {
  VirtualMachine vm;
  vm.read_screen_when_asked(true);
  vm.set_time_limit(100);
  Pixels picture{};
  picture[0] = 4;
  vm.present(picture);
  vm.wait_until(50);
  EXPECT_FALSE(vm.close_requested());
  vm.wait_until(500);
  EXPECT_TRUE(vm.close_requested());
  picture[0] = 2;
  EXPECT_EQ(vm.screen()[0], 4);
}

// A little program on the services: every key is drawn as a pixel and
// answered with a note, with pauses between, until Esc.
struct EchoRun {
  std::vector<Note> notes;
  Pixels screen{};
  std::uint64_t presents = 0;
  std::uint64_t end_fast_tick = 0;
};

EchoRun run_key_echo() {
  VirtualMachine vm(12345);
  vm.end_when_actions_done(true);
  const std::string keys = "pelomir";
  std::uint64_t at = vm.start_fast_tick();
  for (const char c : keys) {
    at += 97;
    vm.add_action(at, [c](VirtualMachine& machine) {
      machine.press_key({static_cast<std::uint8_t>(c), 0, false});
    });
  }
  vm.add_action(at + 500, [](VirtualMachine& machine) {
    machine.press_key({27, 1, false});
  });
  System system(vm);
  int column = 0;
  try {
    for (;;) {
      while (!key_waiting(system)) {
      }
      const std::string key = read_key(system);
      if (key == "\x1b") {
        break;
      }
      system.screen.pixels[column++] = static_cast<std::uint8_t>(key[0] % 16);
      system.screen.changed = true;
      vm.play_note({vm.now_fast_ticks(),
                    static_cast<std::uint16_t>(key[0] * 10), 20, 2});
      pause(system, 0.1);
    }
  } catch (const ProgramEnded&) {
    ADD_FAILURE() << "the machine closed before Esc";
  }
  present_if_changed(system);
  return {vm.notes(), vm.screen(), vm.present_count(), vm.now_fast_ticks()};
}

TEST(VirtualMachine, TheSameScheduleGivesTheSameRun) {
  const EchoRun first = run_key_echo();
  const EchoRun second = run_key_echo();
  ASSERT_EQ(first.notes.size(), 7U);
  EXPECT_EQ(first.notes[0].start_fast_tick, 12345U * 32 + 97);
  EXPECT_EQ(first.screen[6], 'r' % 16);
  ASSERT_EQ(second.notes.size(), first.notes.size());
  for (std::size_t i = 0; i < first.notes.size(); ++i) {
    EXPECT_EQ(second.notes[i].start_fast_tick, first.notes[i].start_fast_tick);
    EXPECT_EQ(second.notes[i].divisor, first.notes[i].divisor);
  }
  EXPECT_EQ(second.screen, first.screen);
  EXPECT_EQ(second.presents, first.presents);
  EXPECT_EQ(second.end_fast_tick, first.end_fast_tick);
}

TEST(Idle, PresentsOnlyAChangedScreen) {
  VirtualMachine vm;
  System system(vm);
  system.screen.changed = true;
  idle(system, 10);
  EXPECT_EQ(vm.present_count(), 1U);
  EXPECT_FALSE(system.screen.changed);
  idle(system, 20);
  idle_poll(system);
  EXPECT_EQ(vm.present_count(), 1U);
  EXPECT_EQ(vm.now_fast_ticks(), 21U);
}

TEST(Idle, AClosedMachineEndsTheProgramAsAWindowClose) {
  VirtualMachine vm;
  vm.end_when_actions_done(true);
  System system(vm);
  try {
    idle(system, 5);
    FAIL() << "idle went on after the machine closed";
  } catch (const ProgramEnded& ended) {
    EXPECT_TRUE(ended.window_closed);
  }
}

}  // namespace
}  // namespace pelomir
