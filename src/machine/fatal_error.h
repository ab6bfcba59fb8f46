// SPDX-License-Identifier: GPL-2.0-or-later
// How the program ends at once. Every way out (the statistics' last key, a
// fatal error, the window's close button) unwinds to the front end as a
// ProgramEnded, so files close and the machine shuts down in order, and a
// test or a replay can report the end instead of dying with it. Every
// layer may fail this way; the orderly end is services/program_end.h.
#pragma once

#include <string>

namespace pelomir {

// Error numbers of the failures the program reports.
enum ErrorNumber : int {
  error_illegal_function_call = 5,
  error_device_io = 57,
  error_disk_full = 61,
  error_input_past_end = 62,
  error_permission_denied = 70,
  error_path_access = 75,
};

struct ProgramEnded {
  int error_number = 0;  // 0: a normal end
  // What the game shows in its error box and on the page, in Slovene as
  // all its screens are.
  std::string message;
  bool window_closed = false;
  // The same for standard error, in the user's language (machine/
  // messages.h); "" where the message stands for both.
  std::string notice;
};

// Ends the program at once with an error number and a message.
[[noreturn]] void fatal_error(int error_number, std::string message);
// The same, with the message's words in the user's language for standard
// error.
[[noreturn]] void fatal_error(int error_number, std::string message,
                              std::string notice);

}  // namespace pelomir
