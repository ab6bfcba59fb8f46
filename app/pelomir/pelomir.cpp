// SPDX-License-Identifier: GPL-2.0-or-later
// The game in its SDL window: reads the command line, starts the machine,
// runs the game on it and turns the way the program ended into the exit
// status (0 for a normal end or a closed window, 1 for an error, told on
// stderr and in a box, 2 for a command line refused before any window).
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "game/game.h"
#include "machine/messages.h"
#include "options/message_catalogue.h"
#include "options/options.h"
#include "options/word_directory.h"
#include "options/word_lists.h"
#include "platform/sdl/sdl_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "speech/speaker.h"

namespace {

// The window manager scales the icon to what its panel shows.
constexpr int window_icon_size = 64;

// Standard output and error through C's streams: the game has no other use
// for iostreams, and their locale set-up would cost it memory at start.
int print_out(const std::string& text) {
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

void print_error(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelomir;
  start_messages();
  const CommandLine line = parse_command_line(
      Program::game, std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::help:
      return print_out(help_text(Program::game));
    case CommandLine::Action::version:
      return print_out(version_text(Program::game));
    case CommandLine::Action::lists:
      return print_out(lists_text(installed_lists()));
    case CommandLine::Action::refuse:
      print_error("pelomir: " + line.error + '\n' + usage_text(Program::game));
      return 2;
    case CommandLine::Action::run:
      break;
  }
  const WordDirectory words = find_word_directory(line);
  if (!words.error.empty()) {
    print_error("pelomir: " + words.error + '\n');
    if (words.exit_status == 2) {
      print_error(usage_text(Program::game));
    }
    return words.exit_status;
  }

  ChosenList list;
  if (!line.words.empty()) {
    list = choose_word_list(line.words);
    if (!list.error.empty()) {
      print_error("pelomir: --words: " + list.error + '\n');
      return 2;
    }
    print_error(chosen_list_notice(list));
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
  // The icon is drawn on a screen of its own and then dropped; its pages
  // go back to the system rather than stay resident in the heap.
  malloc_trim(0);
  System system(*machine);
  // The word list and the images are large; they live on the heap.
  auto game = std::make_unique<Game>(system);
  game->words.file_path = word_file_path(words.path);
  game->first_word = line.first_word;
  if (!line.words.empty()) {
    game->words.given_list = std::move(list.words);
  }
  // Only with --speak is there anyone to tell: without it the game runs
  // with no observer, exactly as before.
  std::unique_ptr<Speaker> speaker;
  if (line.speak) {
    speaker = std::make_unique<Speaker>();
    game->observer = [&speaker](const RoundEvent& event) {
      speaker->hear(event);
    };
  }
  try {
    run_game(*game);
  } catch (const ProgramEnded& end) {
    machine->stop_sound();
    if (end.error_number == 0) {
      return 0;
    }
    // The box shows the game's Slovene; the terminal has the user's
    // language.
    const std::string& notice = end.notice.empty() ? end.message : end.notice;
    std::fprintf(stderr, "%s\n",
                 format_message(_("error %d: %s"), end.error_number,
                                desktop_text(notice).c_str())
                     .c_str());
    machine->show_fatal_error(end.error_number, end.message);
    return 1;
  } catch (const std::exception& error) {
    machine->stop_sound();
    std::fprintf(stderr, "pelomir: %s\n", error.what());
    return 1;
  }
  return 0;
}
