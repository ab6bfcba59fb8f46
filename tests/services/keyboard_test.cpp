// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard as the game polls it, on the virtual machine: the pending
// key, the extended codes, the F2 binding, the bounded buffer and the wait
// for a key press.
#include "services/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {
namespace {

// Puts key events into the virtual machine, at once or at a set time, and checks what the keyboard
// services make of them. A press goes from the machine into a bounded buffer, key_waiting may move
// one key on into a pending slot, and read_key takes the pending key before the buffered ones. Two
// signals run beside the buffer: the key_pressed flag, set even by Shift alone, and the mark that
// a bound and enabled F2 leaves for take_f2.
constexpr KeyEvent key_a{'a', 30, false};
constexpr KeyEvent key_b{'b', 48, false};
constexpr KeyEvent key_esc{27, 1, false};
constexpr KeyEvent key_f2{0, 60, false};
constexpr KeyEvent key_shift{0, 42, true};

class KeyboardTest : public ::testing::Test {
 protected:
  // Only schedules the press; it happens once a poll or a wait moves the clock to that time,
  // counted from the machine's start and not from now.
  void press_at(std::uint64_t fast_ticks_from_start, KeyEvent key) {
    vm.add_action(vm.start_fast_tick() + fast_ticks_from_start,
                  [key](VirtualMachine& machine) { machine.press_key(key); });
  }
  std::uint64_t elapsed() { return vm.now_fast_ticks() - vm.start_fast_tick(); }

  VirtualMachine vm{100};
  System system{vm};
};

TEST_F(KeyboardTest, ReadKeyWithoutKeyIsEmptyAndDoesNotWait) {
  EXPECT_EQ(read_key(system), "");
  EXPECT_EQ(elapsed(), 0U);
}

TEST_F(KeyboardTest, TwoQuickKeysComeBackOnePerCallInOrder) {
  vm.press_key(key_a);
  vm.press_key(key_b);
  EXPECT_EQ(read_key(system), "a");
  EXPECT_EQ(read_key(system), "b");
  EXPECT_EQ(read_key(system), "");
}

struct KeyCase {
  const char* what;
  KeyEvent key;
  std::string expected;
};

// An extended key reads as two characters, a zero byte and the scan code: F10 has scan 68, which
// is 'D'. The zero is why the expected strings are built from character lists, since a plain
// literal would be cut short at it.
TEST_F(KeyboardTest, ReadKeyCodesOrdinaryAndExtendedKeys) {
  const std::vector<KeyCase> cases = {
      {"Esc", key_esc, std::string(1, '\x1b')},
      {"Enter", {13, 28, false}, "\r"},
      {"Backspace", {8, 14, false}, "\b"},
      {"F2 unbound", key_f2, std::string{'\0', '<'}},
      {"F10", {0, 68, false}, std::string{'\0', 'D'}},
      {"Left", {0, 75, false}, std::string{'\0', 'K'}},
      {"224 with a scan code is extended",
       {224, 72, false},
       std::string{'\0', 'H'}},
      {"224 without a scan code is a character", {224, 0, false}, "\xE0"},
      {"a caron letter as its code page byte", {0x9F, 39, false}, "\x9F"},
  };
  for (const KeyCase& c : cases) {
    vm.press_key(c.key);
    EXPECT_EQ(read_key(system), c.expected) << c.what;
  }
}

TEST_F(KeyboardTest, KeyWaitingKeepsTheKeyForReadKey) {
  vm.press_key(key_a);
  vm.press_key(key_b);
  EXPECT_TRUE(key_waiting(system));
  EXPECT_TRUE(key_waiting(system));
  EXPECT_EQ(read_key(system), "a");
  EXPECT_TRUE(key_waiting(system));
  EXPECT_EQ(read_key(system), "b");
  EXPECT_EQ(read_key(system), "");
}

// Without this step a loop that only polls would hold the virtual clock still and never see a key
// scheduled for later.
TEST_F(KeyboardTest, EmptyPollLetsALittleTimePass) {
  const std::uint64_t before = vm.now_fast_ticks();
  EXPECT_FALSE(key_waiting(system));
  EXPECT_EQ(vm.now_fast_ticks(), before + vm.poll_fast_ticks());
}

TEST_F(KeyboardTest, PollingLoopSeesAKeyPressedLater) {
  press_at(250, key_esc);
  while (!key_waiting(system)) {
  }
  EXPECT_EQ(elapsed(), 250U);
  EXPECT_EQ(read_key(system), "\x1b");
}

TEST_F(KeyboardTest, EnabledF2OnlyMarksTheBindingDue) {
  bind_f2(system);
  enable_f2(system);
  vm.press_key(key_f2);
  EXPECT_FALSE(key_waiting(system));
  EXPECT_EQ(read_key(system), "");
  EXPECT_TRUE(system.keyboard.key_pressed);
  // Taking the mark clears it, so one press is answered once.
  EXPECT_TRUE(take_f2(system));
  EXPECT_FALSE(take_f2(system));
}

TEST_F(KeyboardTest, F2ReachesTheBufferUnlessBoundAndEnabled) {
  struct Binding {
    bool bound;
    bool enabled;
  };
  // Binding and enabling are separate conditions. With either one lacking, F2 reads like an
  // ordinary extended key and leaves no mark.
  for (const Binding b :
       {Binding{false, false}, Binding{true, false}, Binding{false, true}}) {
    system.keyboard.f2_bound = b.bound;
    system.keyboard.f2_enabled = b.enabled;
    vm.press_key(key_f2);
    EXPECT_EQ(read_key(system), std::string({'\0', '<'}))
        << "bound " << b.bound << " enabled " << b.enabled;
    EXPECT_FALSE(take_f2(system));
  }
  bind_f2(system);
  enable_f2(system);
  disable_f2(system);
  vm.press_key(key_f2);
  EXPECT_EQ(read_key(system), std::string({'\0', '<'}));
}

TEST_F(KeyboardTest, EnabledF2LeavesOtherKeysAlone) {
  bind_f2(system);
  enable_f2(system);
  vm.press_key(key_a);
  vm.press_key(key_f2);
  // Scan 59 is ';', which is read straight after the a: the F2 between them took no place in the
  // buffer.
  vm.press_key({0, 59, false});  // F1
  EXPECT_EQ(read_key(system), "a");
  EXPECT_EQ(read_key(system), std::string({'\0', ';'}));
  EXPECT_EQ(read_key(system), "");
  EXPECT_TRUE(take_f2(system));
}

// The forty presses are more than the buffer holds; the earliest are kept and the later ones lost,
// so reading gives 'A' onward without a gap.
TEST_F(KeyboardTest, KeyStormFillsTheBufferAndDropsTheRest) {
  for (int i = 0; i < 40; ++i) {
    vm.press_key({static_cast<std::uint8_t>('A' + i), 30, false});
  }
  for (std::size_t i = 0; i < keyboard_buffer_size; ++i) {
    EXPECT_EQ(read_key(system), std::string(1, static_cast<char>('A' + i)));
  }
  EXPECT_EQ(read_key(system), "");
}

TEST_F(KeyboardTest, PendingKeyDoesNotCountAgainstTheBuffer) {
  vm.press_key(key_esc);
  // This poll moves Esc out of the buffer into the pending slot, which leaves the whole buffer
  // free for the presses below.
  ASSERT_TRUE(key_waiting(system));
  for (std::size_t i = 0; i < keyboard_buffer_size; ++i) {
    vm.press_key(key_a);
  }
  EXPECT_EQ(read_key(system), "\x1b");
  for (std::size_t i = 0; i < keyboard_buffer_size; ++i) {
    EXPECT_EQ(read_key(system), "a") << i;
  }
  EXPECT_EQ(read_key(system), "");
}

TEST_F(KeyboardTest, ShiftAloneCountsAsAPressButBuffersNothing) {
  vm.press_key(key_shift);
  EXPECT_EQ(read_key(system), "");
  EXPECT_TRUE(system.keyboard.key_pressed);
}

TEST_F(KeyboardTest, WaitForKeyIgnoresAKeyTypedBefore) {
  vm.press_key(key_a);
  press_at(300, key_b);
  wait_for_key(system);
  EXPECT_EQ(elapsed(), 300U);
  EXPECT_EQ(read_key(system), "a");
  EXPECT_EQ(read_key(system), "b");
}

// Here pump_events has already set key_pressed, so the wait must look for a press made after it
// began, not take the flag as it finds it. The older key stays readable.
TEST_F(KeyboardTest, WaitForKeyIgnoresAKeyAlreadyBuffered) {
  vm.press_key(key_a);
  pump_events(system);
  ASSERT_TRUE(system.keyboard.key_pressed);
  press_at(300, key_b);
  wait_for_key(system);
  EXPECT_EQ(elapsed(), 300U);
  EXPECT_EQ(read_key(system), "a");
  EXPECT_EQ(read_key(system), "b");
  EXPECT_EQ(read_key(system), "");
}

TEST_F(KeyboardTest, WaitForKeyEndsOnShiftAlone) {
  press_at(64, key_shift);
  wait_for_key(system);
  EXPECT_EQ(elapsed(), 64U);
  EXPECT_EQ(read_key(system), "");
}

TEST_F(KeyboardTest, ClosingTheMachineEndsAWaitForKey) {
  // With no action scheduled the machine closes during the wait, which then ends by an exception;
  // window_closed with error number 0 tells this from a program error.
  vm.end_when_actions_done(true);
  try {
    wait_for_key(system);
    FAIL() << "the wait went on after the machine closed";
  } catch (const ProgramEnded& ended) {
    EXPECT_TRUE(ended.window_closed);
    EXPECT_EQ(ended.error_number, 0);
  }
}

}  // namespace
}  // namespace pelomir
