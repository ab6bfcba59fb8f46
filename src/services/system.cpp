// The run's shared waits: taking in the machine's key events, presenting
// the screen when it changed, and sleeping on the machine. Every wait in
// the game comes through idle(), so nothing spins.
#include "services/system.h"

#include "services/program_end.h"

namespace pelomir {

void pump_events(System& system) {
  while (const std::optional<KeyEvent> event = system.machine.poll_key()) {
    deliver_key(system.keyboard, *event);
  }
  if (system.machine.close_requested()) {
    throw ProgramEnded{0, "", true};
  }
}

void present_if_changed(System& system) {
  if (system.screen.changed) {
    system.machine.present(system.screen.pixels);
    system.screen.changed = false;
  }
}

void idle(System& system, std::uint64_t until_fast_tick) {
  present_if_changed(system);
  pump_events(system);
  if (until_fast_tick > system.machine.now_fast_ticks()) {
    system.machine.wait_until(until_fast_tick);
    pump_events(system);
  }
}

void idle_poll(System& system) {
  idle(system,
       system.machine.now_fast_ticks() + system.machine.poll_fast_ticks());
}

}  // namespace pelomir
