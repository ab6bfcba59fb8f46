// Temporary start-up until the rounds are written: opens the screen,
// waits for a key and ends.
#include "game/game.h"

#include "services/keyboard.h"
#include "services/program_end.h"
#include "services/system.h"

namespace pelomir {

void run_game(Game& game) {
  open_screen(game.system.screen);
  wait_for_key(game.system);
  end_program(game.system);
}

}  // namespace pelomir
