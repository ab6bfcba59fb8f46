// The game on the virtual machine, driven by a key script: reads the
// command line (the parser it shares with the game) and the script, runs
// the replay and prints its report.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/word_directory.h"
#include "replay/replay.h"

namespace {

bool read_script(const std::string& path, std::string& text) {
  std::ostringstream contents;
  if (path == "-") {
    contents << std::cin.rdbuf();
    text = contents.str();
    return !std::cin.bad();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  contents << file.rdbuf();
  text = contents.str();
  return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using pelomir::CommandLine;
  using pelomir::Program;
  const CommandLine command_line = pelomir::parse_command_line(
      Program::replay, std::vector<std::string>(argv + 1, argv + argc));
  switch (command_line.action) {
    case CommandLine::Action::help:
      std::cout << pelomir::help_text(Program::replay) << std::flush;
      return std::cout ? 0 : 1;
    case CommandLine::Action::version:
      std::cout << pelomir::version_text(Program::replay) << std::flush;
      return std::cout ? 0 : 1;
    case CommandLine::Action::refuse:
      std::cerr << "pelomir-replay: " << command_line.error << '\n'
                << pelomir::usage_text(Program::replay);
      return 2;
    case CommandLine::Action::run:
      break;
  }
  const pelomir::WordDirectory words =
      pelomir::find_word_directory(command_line);
  if (!words.error.empty()) {
    std::cerr << "pelomir-replay: " << words.error << '\n';
    if (words.exit_status == 2) {
      std::cerr << pelomir::usage_text(Program::replay);
    }
    return words.exit_status;
  }
  pelomir::ReplayOptions options;
  options.dir = words.path.empty() ? "." : words.path;
  options.start_clock_ticks = command_line.start_clock_ticks;
  options.wav_path = command_line.wav_path;
  if (!read_script(command_line.script_path, options.script_text)) {
    std::cerr << "pelomir-replay: cannot read the script "
              << command_line.script_path << '\n';
    return 2;
  }
  const pelomir::ReplayResult result = pelomir::run_replay(options);
  std::istringstream messages(result.message);
  for (std::string line; std::getline(messages, line);) {
    std::cerr << "pelomir-replay: " << line << '\n';
  }
  if (!result.report.empty()) {
    std::cout << result.report << '\n';
  }
  std::cout.flush();
  return result.exit_status;
}
