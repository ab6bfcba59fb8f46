// SPDX-License-Identifier: GPL-2.0-or-later
// The message catalogue's directory, found from the running program's own
// file (/proc/self/exe), so that the build tree, an install under any
// prefix and the Debian package (programs in /usr/games) each find theirs.
#include "options/message_catalogue.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <vector>

#include "machine/messages.h"

#ifndef PELOMIR_LOCALE_DIR
#error "PELOMIR_LOCALE_DIR must be defined by the build"
#endif
#ifndef PELOMIR_LOCALE_DIR_FROM_PROGRAMS
#error "PELOMIR_LOCALE_DIR_FROM_PROGRAMS must be defined by the build"
#endif

namespace pelomir {
namespace {

// The directory of the running program's file, "" when it cannot be read.
std::string running_program_dir() {
  std::vector<char> path(4096);
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
    return "";
  }
  const std::string file(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash);
}

bool is_directory(const std::string& path) {
  struct stat seen {};
  return ::stat(path.c_str(), &seen) == 0 && S_ISDIR(seen.st_mode);
}

}  // namespace

std::string message_catalogue_dir(
    const std::string& program_dir,
    const std::function<bool(const std::string&)>& is_directory) {
  if (!program_dir.empty()) {
    for (const std::string& candidate :
         {program_dir + "/locale",
          program_dir + "/" + PELOMIR_LOCALE_DIR_FROM_PROGRAMS}) {
      if (is_directory(candidate)) {
        return candidate;
      }
    }
  }
  return PELOMIR_LOCALE_DIR;
}

void start_messages() {
  // Not LC_ALL: LC_NUMERIC would put a decimal comma into printf and
  // strtod under a Slovene locale, and the rest is not ours to change.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  const std::string dir =
      message_catalogue_dir(running_program_dir(), is_directory);
  ::bindtextdomain(message_domain, dir.c_str());
}

}  // namespace pelomir
