// The game in its SDL window: starts the machine, runs the game on it and
// turns the way the program ended into the exit status (0 for a normal
// end or a closed window, 1 for an error, told on stderr and in a box).
#include <cstdio>
#include <exception>
#include <memory>

#include "draw/icon.h"
#include "game/game.h"
#include "platform/sdl/sdl_machine.h"
#include "services/program_end.h"
#include "services/system.h"

namespace {

// The window manager scales the icon to what its panel shows.
constexpr int window_icon_size = 64;

}  // namespace

int main() {
  using namespace pelomir;
  std::unique_ptr<SdlMachine> machine;
  try {
    machine = std::make_unique<SdlMachine>();
  } catch (const SdlStartError& error) {
    std::fprintf(stderr, "pelomir: %s\n", error.what());
    return 1;
  }
  machine->set_window_icon(window_icon_size, draw_icon_rgba(window_icon_size));
  System system(*machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  try {
    run_game(*game);
  } catch (const ProgramEnded& end) {
    machine->stop_sound();
    if (end.error_number == 0) {
      return 0;
    }
    std::fprintf(stderr, "Napaka %d: %s\n", end.error_number,
                 desktop_text(end.message).c_str());
    machine->show_fatal_error(end.error_number, end.message);
    return 1;
  } catch (const std::exception& error) {
    machine->stop_sound();
    std::fprintf(stderr, "pelomir: %s\n", error.what());
    return 1;
  }
  return 0;
}
