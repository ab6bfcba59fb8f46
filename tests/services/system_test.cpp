// SPDX-License-Identifier: GPL-2.0-or-later
// The polls of a waiting loop: each poll that finds nothing waits a
// little longer, up to the machine's longest, and anything else the game
// waits for, or a key, starts them short again. A machine that does not
// wake on input keeps its polls short.
#include "services/system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/keyboard.h"

namespace pelomir {
namespace {

// Polls of 3 fast ticks that may grow to 58, as on the desktop.
class StretchingMachine final : public VirtualMachine {
 public:
  std::uint64_t poll_fast_ticks() const override { return 3; }
  std::uint64_t longest_poll_fast_ticks() const override { return 58; }
};

template <typename M>
std::vector<std::uint64_t> empty_poll_lengths(M& machine, System& system,
                                              int polls) {
  std::vector<std::uint64_t> lengths;
  for (int i = 0; i < polls; ++i) {
    const std::uint64_t before = machine.now_fast_ticks();
    EXPECT_FALSE(key_waiting(system));
    lengths.push_back(machine.now_fast_ticks() - before);
  }
  return lengths;
}

TEST(IdlePoll, PollsThatFindNothingGrowToTheLongest) {
  StretchingMachine machine;
  System system(machine);
  EXPECT_EQ(empty_poll_lengths(machine, system, 8),
            (std::vector<std::uint64_t>{3, 6, 12, 24, 48, 58, 58, 58}));
}

TEST(IdlePoll, OtherWaitsAndKeysStartThePollsShortAgain) {
  StretchingMachine machine;
  System system(machine);
  empty_poll_lengths(machine, system, 6);
  idle(system, machine.now_fast_ticks() + 10);  // a step of an animation
  EXPECT_EQ(empty_poll_lengths(machine, system, 2),
            (std::vector<std::uint64_t>{3, 6}));

  const std::uint64_t pressed_at = machine.now_fast_ticks() + 100;
  machine.add_action(pressed_at, [](VirtualMachine& m) {
    m.press_key(KeyEvent{'a', 30, false});
  });
  // Polls of 12, 24, 48, then one of 58 that the key cuts short: the
  // long poll does not hold the key back.
  int polls = 0;
  while (!key_waiting(system) && polls < 10) {
    ++polls;
  }
  EXPECT_EQ(machine.now_fast_ticks(), pressed_at);
  EXPECT_EQ(read_key(system), "a");
  EXPECT_EQ(empty_poll_lengths(machine, system, 2),
            (std::vector<std::uint64_t>{3, 6}));
}

TEST(IdlePoll, AMachineWithoutALongerPollKeepsItsOwn) {
  VirtualMachine machine;
  System system(machine);
  EXPECT_EQ(empty_poll_lengths(machine, system, 5),
            (std::vector<std::uint64_t>(5, machine.poll_fast_ticks())));
}

}  // namespace
}  // namespace pelomir
