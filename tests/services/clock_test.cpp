// SPDX-License-Identifier: GPL-2.0-or-later
// Time on the virtual machine: the tick count, pauses counted on tick
// changes (rounded half to even, never ended by an ordinary key), an
// enabled F2 ending a pause at once, and frame holds.
#include "services/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

constexpr double exact_ticks_per_second = 18.20648193359375;

class ClockTest : public ::testing::Test {
 protected:
  void press_at(std::uint64_t fast_ticks_from_start, KeyEvent key) {
    vm.add_action(vm.start_fast_tick() + fast_ticks_from_start,
                  [key](VirtualMachine& machine) { machine.press_key(key); });
  }
  // Moves the clock `fast_ticks` on with nothing scheduled.
  void advance(std::uint64_t fast_ticks) {
    vm.wait_until(vm.now_fast_ticks() + fast_ticks);
  }
  std::uint64_t elapsed() { return vm.now_fast_ticks() - vm.start_fast_tick(); }

  VirtualMachine vm{1000};
  System system{vm};
};

TEST_F(ClockTest, TickCountAndSecondsFollowTheMachineClock) {
  EXPECT_EQ(tick_count(system), 1000U);
  EXPECT_DOUBLE_EQ(clock_seconds(system), 1000 * 0.05492549321979919);
  advance(31);
  EXPECT_EQ(tick_count(system), 1000U);
  advance(1);
  EXPECT_EQ(tick_count(system), 1001U);
}

TEST(ClockWrap, TickCountWrapsAtMidnight) {
  VirtualMachine vm(clock_ticks_per_day - 1);
  System system(vm);
  EXPECT_EQ(tick_count(system), clock_ticks_per_day - 1);
  pause(system, 0.06);  // one tick: the change to 0 ends it
  EXPECT_EQ(tick_count(system), 0U);
  EXPECT_EQ(vm.now_fast_ticks() - vm.start_fast_tick(), 32U);
}

struct PauseCase {
  double seconds;
  std::uint32_t ticks;
};

// The game's pauses, begun on a tick boundary and just before one: a pause
// of n ticks lasts n ticks, less the part of the first tick already gone.
TEST_F(ClockTest, PauseCountsRoundedTicks) {
  const std::vector<PauseCase> cases = {{0.02, 0}, {0.2, 4},   {0.25, 5},
                                        {0.3, 5},  {0.55, 10}, {0.0, 0}};
  for (const PauseCase& c : cases) {
    for (const std::uint64_t offset : {0U, 1U, 17U, 31U}) {
      const std::uint64_t boundary =
          (vm.now_fast_ticks() / 32 + 1) * 32 + 32 * 3;
      vm.wait_until(boundary + offset);
      ASSERT_EQ(vm.now_fast_ticks(), boundary + offset);
      pause(system, c.seconds);
      const std::uint64_t expected = c.ticks == 0 ? 0 : c.ticks * 32 - offset;
      EXPECT_EQ(vm.now_fast_ticks() - (boundary + offset), expected)
          << c.seconds << " s begun " << offset << " fast ticks into a tick";
    }
  }
}

// The seconds whose product with the tick rate is exactly `ticks`.
double seconds_for_exact_ticks(double ticks) {
  double seconds = ticks / exact_ticks_per_second;
  for (int i = 0; i < 8 && seconds * exact_ticks_per_second != ticks; ++i) {
    seconds = std::nextafter(
        seconds, seconds * exact_ticks_per_second < ticks ? 1e9 : 0.0);
  }
  return seconds;
}

TEST_F(ClockTest, PauseRoundsHalvesToEven) {
  for (const PauseCase c : {PauseCase{2.5, 2}, PauseCase{3.5, 4},
                            PauseCase{0.5, 0}, PauseCase{1.5, 2}}) {
    const double seconds = seconds_for_exact_ticks(c.seconds);
    ASSERT_EQ(seconds * exact_ticks_per_second, c.seconds);
    vm.wait_until((vm.now_fast_ticks() / 32 + 1) * 32);
    const std::uint64_t start = vm.now_fast_ticks();
    pause(system, seconds);
    EXPECT_EQ(vm.now_fast_ticks() - start, c.ticks * 32U) << c.seconds;
  }
}

TEST_F(ClockTest, KeyDuringAPauseNeitherEndsItNorIsLost) {
  press_at(100, {'x', 45, false});
  pause(system, 0.55);
  EXPECT_EQ(elapsed(), 320U);
  EXPECT_EQ(read_key(system), "x");
}

TEST_F(ClockTest, EnabledF2EndsAPauseAtOnce) {
  bind_f2(system);
  enable_f2(system);
  press_at(100, {0, scan_f2, false});
  pause(system, 0.55);
  EXPECT_EQ(elapsed(), 100U);
  EXPECT_TRUE(take_f2(system));
  EXPECT_EQ(read_key(system), "");
}

TEST_F(ClockTest, DisabledF2DoesNotEndAPause) {
  bind_f2(system);
  press_at(100, {0, scan_f2, false});
  pause(system, 0.55);
  EXPECT_EQ(elapsed(), 320U);
  EXPECT_FALSE(take_f2(system));
  EXPECT_EQ(read_key(system), std::string({'\0', '<'}));
}

TEST_F(ClockTest, PauseOutOfRangeIsAnError) {
  for (const double seconds :
       {-0.001, 86400.001, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity()}) {
    try {
      pause(system, seconds);
      ADD_FAILURE() << seconds << " s was accepted";
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.error_number, error_illegal_function_call) << seconds;
    }
  }
  EXPECT_EQ(elapsed(), 0U);
}

TEST_F(ClockTest, HoldFramePresentsAndHolds) {
  system.screen.changed = false;
  system.screen.pixels[5] = 9;
  const std::uint64_t presents = vm.present_count();
  hold_frame(system, 0.1);
  EXPECT_EQ(vm.present_count(), presents + 1);
  EXPECT_EQ(vm.screen()[5], 9);
  EXPECT_EQ(elapsed(), 58U);  // 0.1 s is 58.26 fast ticks
}

TEST_F(ClockTest, HoldFrameEndsOnAnEnabledF2) {
  bind_f2(system);
  enable_f2(system);
  press_at(10, {0, scan_f2, false});
  hold_frame(system, 1.0);
  EXPECT_EQ(elapsed(), 10U);
  EXPECT_TRUE(take_f2(system));
}

}  // namespace
}  // namespace pelomir
