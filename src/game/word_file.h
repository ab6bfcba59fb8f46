// The word file BESEDE.TXT on disk: whether there is one, reading its
// items, and appending one own word as a line. Failures end the program
// with an error number and a message that names the file.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelomir {

class Machine;

// An open file that is closed when it goes out of scope.
struct FileDescriptor {
  explicit FileDescriptor(int d) : fd(d) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  int fd;
};

enum class WordFileKind { Missing, Ordinary, NotOrdinary };

// What stands at `path`: nothing, an ordinary file (a link to one counts),
// or something that is no word file (a directory, a device, a pipe).
WordFileKind find_word_file(const std::string& path);

// The entries of the word file in the letter code, at most
// word_file_load_limit; nothing when `path` is not an ordinary file after
// all. A file that cannot be opened or read ends the program.
std::optional<std::vector<std::string>> read_word_file(const std::string& path);

// Writes `word` and CR LF at the file's first Ctrl-Z or at its end (with
// a CR LF first when the last line has no line end), in one write, and
// flushes it to the disk. The file is created when missing. On a failure
// the file is put back as it was and the program ends.
void append_word_line(const std::string& path, std::string_view word);

// After an appended line: has the machine keep the file (Machine::
// word_file_appended); a store that fails ends the program as a failed
// write does, a full one as a full disk.
void keep_appended_word_file(Machine& machine, const std::string& path);

}  // namespace pelomir
