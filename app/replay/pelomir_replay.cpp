// SPDX-License-Identifier: GPL-2.0-or-later
// The game on the virtual machine, driven by a key script: reads the
// command line (the parser it shares with the game) and the script, runs
// the replay and prints its report.
// Every failure of its own (a script it cannot read, a report it cannot
// write) ends it with a message and a non-zero status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/messages.h"
#include "options/message_catalogue.h"
#include "options/options.h"
#include "options/word_directory.h"
#include "options/word_lists.h"
#include "replay/replay.h"
#include "replay/replay_script.h"

namespace {

std::string reason_of(int error_number) {
  return pelomir::format_message(_("%s (error %d)"),
                                 std::strerror(error_number), error_number);
}

std::string unreadable(const std::string& name, const std::string& why) {
  return pelomir::format_message(_("cannot read the script %s: %s"),
                                 name.c_str(), why.c_str());
}

// Standard input, output and error, each open or not when the program
// began. A closed one is taken by /dev/null at once, so that no file the
// replay opens (the word file, a shot) gets its number and the report or
// a message written into it.
struct StandardStreams {
  bool input_open = true;
  bool output_open = true;
};

StandardStreams hold_standard_streams() {
  StandardStreams streams;
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    if (descriptor == STDIN_FILENO) {
      streams.input_open = false;
    } else if (descriptor == STDOUT_FILENO) {
      streams.output_open = false;
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != descriptor) {
      ::dup2(null, descriptor);
      ::close(null);
    }
  }
  // A reader that went away, or a file grown past the size limit, is a
  // write error to report, not a signal that ends the run unexplained.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return streams;
}

// Reads the script into `text`, at most one byte more than a script may
// hold (the reader refuses it then, naming the line); "" or why not.
std::string read_script(const std::string& path, const StandardStreams& streams,
                        std::string& text) {
  const bool from_input = path == "-";
  const std::string name =
      from_input ? std::string(_("from standard input")) : path;
  if (from_input && !streams.input_open) {
    return unreadable(name, reason_of(EBADF));
  }
  const int descriptor =
      from_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return unreadable(name, reason_of(errno));
  }
  std::string failure;
  struct stat seen {};
  if (::fstat(descriptor, &seen) != 0) {
    failure = reason_of(errno);
  } else if (S_ISDIR(seen.st_mode)) {
    failure = reason_of(EISDIR);
  }
  const std::size_t most = pelomir::most_script_bytes + 1;
  std::vector<char> block(64 * 1024);
  while (failure.empty() && text.size() < most) {
    const std::size_t wanted = std::min(block.size(), most - text.size());
    const ssize_t got = ::read(descriptor, block.data(), wanted);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      failure = reason_of(errno);
    } else if (got == 0) {
      break;
    } else {
      text.append(block.data(), static_cast<std::size_t>(got));
    }
  }
  if (!from_input) {
    ::close(descriptor);
  }
  return failure.empty() ? "" : unreadable(name, failure);
}

// Writes all of `bytes` to standard output; 0 or the error number.
int write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return put < 0 ? errno : EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Writes the report and its newline to standard output; "" or why not.
std::string write_report(const std::string& report,
                         const StandardStreams& streams) {
  if (!streams.output_open) {
    return pelomir::format_message(
        _("cannot write the report: standard output is closed: %s"),
        reason_of(EBADF).c_str());
  }
  int error_number = write_out(report);
  if (error_number == 0) {
    error_number = write_out("\n");
  }
  return error_number == 0
             ? ""
             : pelomir::format_message(_("cannot write the report: %s"),
                                       reason_of(error_number).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const StandardStreams streams = hold_standard_streams();
  pelomir::start_messages();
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
    case CommandLine::Action::lists:
      std::cout << pelomir::lists_text(pelomir::installed_lists())
                << std::flush;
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
  options.first_word = command_line.first_word;
  if (!command_line.words.empty()) {
    const pelomir::ChosenList list =
        pelomir::choose_word_list(command_line.words);
    if (!list.error.empty()) {
      std::cerr << "pelomir-replay: --words: " << list.error << '\n';
      return 2;
    }
    std::cerr << pelomir::chosen_list_notice(list);
    options.given_list = list.words;
  }
  const std::string unread =
      read_script(command_line.script_path, streams, options.script_text);
  if (!unread.empty()) {
    std::cerr << "pelomir-replay: " << unread << '\n';
    return 2;
  }
  const pelomir::ReplayResult result = pelomir::run_replay(options);
  std::istringstream messages(result.message);
  for (std::string line; std::getline(messages, line);) {
    std::cerr << "pelomir-replay: " << line << '\n';
  }
  int status = result.exit_status;
  if (!result.report.empty()) {
    const std::string unwritten = write_report(result.report, streams);
    if (!unwritten.empty()) {
      std::cerr << "pelomir-replay: " << unwritten << '\n';
      status = 2;
    }
  }
  std::cerr.flush();
  return status;
}
