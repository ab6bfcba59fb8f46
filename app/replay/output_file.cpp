// SPDX-License-Identifier: GPL-2.0-or-later
// Output files written beside their place and renamed over it: the old
// file stays whole until the new one is complete, and a failed write
// removes only the replay's own unfinished file.
#include "replay/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "machine/messages.h"

namespace pelomir {
namespace {

std::string reason_of(int error_number) {
  return format_message(_("%s (error %d)"), std::strerror(error_number),
                        error_number);
}

std::string failure(const std::string& path, const std::string& why) {
  return format_message(_("cannot write %s: %s"), path.c_str(), why.c_str());
}

// The writer's message about `write_path`, told about `path`, with the
// error number when the writer left one and did not give it.
std::string writer_failure(std::string message, const std::string& write_path,
                           const std::string& path, int error_number) {
  for (std::size_t at = message.find(write_path); at != std::string::npos;
       at = message.find(write_path, at + path.size())) {
    message.replace(at, write_path.size(), path);
  }
  if (error_number != 0) {
    const std::string number =
        format_message(_("%s (error %d)"), "", error_number);
    if (message.find(number) == std::string::npos) {
      message += number;
    }
  }
  return message.rfind(failure(path, ""), 0) == 0 ? message
                                                  : failure(path, message);
}

// The mode a new file gets from open(): 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string write_output_file(
    const std::string& path,
    const std::function<std::string(const std::string& write_path)>& write) {
  if (path.empty()) {
    return _("cannot write a file without a name");
  }
  std::string target = path;
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode)) {
    // A link is written through: the file it names is replaced, not it.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
      return failure(path, format_message(_("the link leads nowhere: %s"),
                                          reason_of(errno).c_str()));
    }
    target = real.get();
  }
  const bool exists = ::stat(target.c_str(), &seen) == 0;
  if (!exists && errno != ENOENT) {
    return failure(path, reason_of(errno));
  }
  if (exists && S_ISDIR(seen.st_mode)) {
    return failure(path, reason_of(EISDIR));
  }
  if (exists && !S_ISREG(seen.st_mode)) {
    // A device or a pipe takes the bytes where it is; replacing it with a
    // file, or removing it after a failure, would destroy it.
    errno = 0;
    const std::string message = write(target);
    return message.empty() ? "" : writer_failure(message, target, path, errno);
  }

  const std::size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string temporary = directory + ".pelomir-replay-XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) {
    return failure(path,
                   format_message(_("cannot create a file in %s: %s"),
                                  directory.empty() ? "." : directory.c_str(),
                                  reason_of(errno).c_str()));
  }
  const mode_t mode = exists ? (seen.st_mode & 07777) : new_file_mode();
  const bool moded = ::fchmod(descriptor, mode) == 0;
  const int mode_error = errno;
  ::close(descriptor);

  std::string message;
  if (!moded) {
    message = failure(
        path, format_message(_("cannot set the permissions of a new file: %s"),
                             reason_of(mode_error).c_str()));
  } else {
    errno = 0;
    message = write(temporary);
    if (!message.empty()) {
      message = writer_failure(message, temporary, path, errno);
    } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
      message = failure(path, reason_of(errno));
    }
  }
  if (!message.empty()) {
    ::unlink(temporary.c_str());  // ours: mkstemp created it
  }
  return message;
}

}  // namespace pelomir
