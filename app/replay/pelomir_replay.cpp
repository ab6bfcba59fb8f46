// The game on the virtual machine, driven by a key script: reads the
// command line and the script, runs the replay and prints its report.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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
  const std::vector<std::string> args(argv + 1, argv + argc);
  pelomir::ReplayArguments parsed = pelomir::parse_replay_arguments(args);
  if (parsed.help) {
    std::cout << pelomir::replay_usage;
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "pelomir-replay: " << parsed.error << '\n'
              << pelomir::replay_usage;
    return 2;
  }
  if (!read_script(parsed.script_path, parsed.options.script_text)) {
    std::cerr << "pelomir-replay: cannot read the script " << parsed.script_path
              << '\n';
    return 2;
  }
  const pelomir::ReplayResult result = pelomir::run_replay(parsed.options);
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
