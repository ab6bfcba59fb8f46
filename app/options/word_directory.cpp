// SPDX-License-Identifier: GPL-2.0-or-later
// The word file's directory. The user's data directory follows the XDG
// base directory rules: a relative XDG_DATA_HOME is ignored, and what is
// made there is private to the user (mode 0700).
#include "options/word_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/messages.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

// Settles which directory holds the word file and makes it when it is the user's own.
// find_word_directory takes --dir as given and only checks it; for --user-words it gets the home
// directory, lets user_words_dir build the path and make_directories create it. Failures come back
// as text and an exit status in WordDirectory, and nothing is printed here. word_file_path then
// adds the file name to the path found.
constexpr const char* data_home_below_home = "/.local/share";
constexpr const char* own_directory = "/pelomir";
constexpr mode_t private_directory_mode = 0700;

// An unset variable (nullptr) and an empty one both count as not absolute.
bool is_absolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// `path` without the slashes at its end ("/" becomes "").
std::string without_end_slashes(std::string path) {
  while (!path.empty() && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// stat follows links, so a link to a directory counts as one.
bool is_directory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// HOME, or when it is unset or not absolute the home directory of the
// user's account.
std::string home_directory() {
  const char* home = std::getenv("HOME");
  if (is_absolute(home)) {
    return home;
  }
  // sysconf returns -1 when the system names no limit, hence the fallback size.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) {
    size = 16384;
  }
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an account entry gives a return of 0 with found still null, so both are tested.
  // pw_dir points into buffer and is copied into the returned string before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && is_absolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return "";
}

std::string error_text(int error_number) {
  return format_message(_("%s (error %d)"), std::strerror(error_number),
                        error_number);
}

}  // namespace

std::string user_words_dir(const char* xdg_data_home, const char* home) {
  if (is_absolute(xdg_data_home)) {
    // Stripping the end slashes first keeps the join single: "/data/" gives "/data/pelomir", and
    // "/" gives "/pelomir".
    return without_end_slashes(xdg_data_home) + own_directory;
  }
  if (is_absolute(home)) {
    return without_end_slashes(home) + data_home_below_home + own_directory;
  }
  return "";
}

int make_directories(const std::string& path, const std::string& inside,
                     std::string& failed) {
  if (is_directory(path)) {
    return 0;
  }
  const std::string base = without_end_slashes(inside);
  struct stat status {};
  if (stat(base.empty() ? "/" : base.c_str(), &status) != 0) {
    failed = inside;
    return errno;
  }
  if (!S_ISDIR(status.st_mode)) {
    failed = inside;
    return ENOTDIR;
  }
  // Each directory below `inside` from the top down; one that is there
  // already (even where we may not write) is passed by.
  std::size_t end = base.size();
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string prefix = path.substr(0, end);
    if (prefix.size() <= base.size() || prefix.back() == '/') {
      continue;
    }
    if (mkdir(prefix.c_str(), private_directory_mode) != 0) {
      const int error_number = errno;
      if (is_directory(prefix)) {
        continue;
      }
      failed = prefix;
      return error_number == EEXIST ? ENOTDIR : error_number;
    }
  }
  return 0;
}

WordDirectory find_word_directory(const CommandLine& line) {
  WordDirectory found;
  if (!line.dir.empty()) {
    found.path = line.dir;
    struct stat status {};
    if (stat(line.dir.c_str(), &status) != 0) {
      found.error = "--dir " + line.dir + ": " + error_text(errno);
      found.exit_status = 2;
    } else if (!S_ISDIR(status.st_mode)) {
      found.error = "--dir " + line.dir + ": " + error_text(ENOTDIR);
      found.exit_status = 2;
    }
    return found;
  }
  if (!line.user_words) {
    return found;
  }
  const std::string home = without_end_slashes(home_directory());
  const char* const data_home = std::getenv("XDG_DATA_HOME");
  found.path = user_words_dir(data_home, home.empty() ? nullptr : home.c_str());
  // Nothing is made outside an existing home: a home that is not there
  // (a mistyped HOME, an account without one) is the user's to mend. Data
  // kept elsewhere by XDG_DATA_HOME needs the folder that holds it.
  const bool in_home = !home.empty() && found.path.rfind(home + "/", 0) == 0;
  std::string inside = home;
  if (!in_home && is_absolute(data_home)) {
    inside = without_end_slashes(data_home);
    inside = inside.substr(0, inside.rfind('/'));
  }
  struct stat there {};
  if (!found.path.empty() &&
      stat(inside.empty() ? "/" : inside.c_str(), &there) != 0 &&
      (errno == ENOENT || errno == ENOTDIR)) {
    found.error = format_message(
        in_home ? _("--user-words: the home directory %s does not exist")
                : _("--user-words: XDG_DATA_HOME is in %s, which does not "
                    "exist"),
        inside.c_str());
    found.exit_status = 2;
    return found;
  }
  if (found.path.empty()) {
    found.error =
        _("--user-words: neither XDG_DATA_HOME nor HOME names an absolute "
          "directory, and the user account has no home directory");
    found.exit_status = 1;
    return found;
  }
  std::string failed;
  const int error_number = make_directories(found.path, inside, failed);
  if (error_number != 0) {
    const std::string why = error_text(error_number);
    found.error =
        failed != found.path
            ? format_message(
                  _("cannot make the directory %s for the word file (at %s): "
                    "%s"),
                  found.path.c_str(), failed.c_str(), why.c_str())
            : format_message(
                  _("cannot make the directory %s for the word file: %s"),
                  found.path.c_str(), why.c_str());
    found.exit_status = 1;
  }
  return found;
}

std::string word_file_path(const std::string& dir) {
  // Joining an empty dir would give "/" and the name, a file in the root directory, so the bare
  // name is returned.
  if (dir.empty()) {
    return word_file_name;
  }
  return without_end_slashes(dir) + "/" + word_file_name;
}

}  // namespace pelomir
