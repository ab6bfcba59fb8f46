// The game in its SDL window: reads the command line, starts the machine,
// runs the game on it and turns the way the program ended into the exit
// status (0 for a normal end or a closed window, 1 for an error, told on
// stderr and in a box, 2 for a command line refused before any window).
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "game/game.h"
#include "options/options.h"
#include "platform/sdl/sdl_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "options/word_directory.h"

namespace {

// The window manager scales the icon to what its panel shows.
constexpr int window_icon_size = 64;

}  // namespace

int main(int argc, char** argv) {
  using namespace pelomir;
  const CommandLine line = parse_command_line(
      Program::game, std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::help:
      std::cout << help_text(Program::game) << std::flush;
      return std::cout ? 0 : 1;
    case CommandLine::Action::version:
      std::cout << version_text(Program::game) << std::flush;
      return std::cout ? 0 : 1;
    case CommandLine::Action::refuse:
      std::cerr << "pelomir: " << line.error << '\n'
                << usage_text(Program::game);
      return 2;
    case CommandLine::Action::run:
      break;
  }
  const WordDirectory words = find_word_directory(line);
  if (!words.error.empty()) {
    std::cerr << "pelomir: " << words.error << '\n';
    if (words.exit_status == 2) {
      std::cerr << usage_text(Program::game);
    }
    return words.exit_status;
  }

  std::unique_ptr<SdlMachine> machine;
  try {
    machine = std::make_unique<SdlMachine>(SdlStartOptions{
        .fullscreen = line.fullscreen, .volume_percent = line.volume_percent});
  } catch (const SdlStartError& error) {
    std::fprintf(stderr, "pelomir: %s\n", error.what());
    return 1;
  }
  machine->set_window_icon(window_icon_size, draw_icon_rgba(window_icon_size));
  System system(*machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  game->words.file_path = word_file_path(words.path);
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
