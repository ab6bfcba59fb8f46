// SPDX-License-Identifier: GPL-2.0-or-later
// A failure that is not trapped: it unwinds to the front end, which
// closes the machine and reports the error number.
#include "machine/fatal_error.h"

#include <utility>

namespace pelomir {

void fatal_error(int error_number, std::string message) {
  throw ProgramEnded{error_number, std::move(message), false, {}};
}

void fatal_error(int error_number, std::string message, std::string notice) {
  throw ProgramEnded{error_number, std::move(message), false,
                     std::move(notice)};
}

}  // namespace pelomir
