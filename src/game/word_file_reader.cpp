// Reading the word file: the item syntax (blanks, quotes, commas, line
// ends, tabs, Ctrl-Z), the letter code of every entry, and a bounded read
// of hostile files, from disk or from bytes in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "game/word_file.h"
#include "game/word_list.h"
#include "services/program_end.h"

namespace pelomir {
namespace {

constexpr int ctrl_z = 26;
constexpr int carriage_return = 13;
constexpr int line_feed = 10;
constexpr int tab = 9;
constexpr int blank = 32;
constexpr int quote = 34;
constexpr int comma = 44;
constexpr std::size_t read_chunk_bytes = 64 * 1024;

// The file's bytes up to the first Ctrl-Z, which ends the file wherever
// it stands; peek() gives -1 past that end.
class ByteStream {
 public:
  // Fills up to `size` bytes and returns how many; 0 at the end.
  using Fill = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit ByteStream(Fill fill)
      : fill_(std::move(fill)), buffer_(read_chunk_bytes) {}

  int peek(std::size_t ahead = 0) {
    if (!ensure(ahead + 1)) {
      return -1;
    }
    for (std::size_t i = 0; i <= ahead; ++i) {
      if (buffer_[start_ + i] == static_cast<char>(ctrl_z)) {
        return -1;
      }
    }
    return static_cast<std::uint8_t>(buffer_[start_ + ahead]);
  }

  void skip() { ++start_; }

 private:
  bool ensure(std::size_t count) {
    while (end_ - start_ < count && !exhausted_) {
      if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
      }
      const std::size_t got =
          fill_(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) {
        exhausted_ = true;
      }
      end_ += got;
    }
    return end_ - start_ >= count;
  }

  Fill fill_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
};

// An entry keeps at most word_entry_byte_limit bytes; the rest is read
// and dropped, so one endless word cannot fill the memory.
void keep_byte(std::string& word, int byte) {
  if (word.size() < word_entry_byte_limit) {
    word.push_back(static_cast<char>(byte));
  }
}

std::string read_quoted_item(ByteStream& in) {
  in.skip();  // the opening quote
  std::string word;
  for (int c = in.peek(); c >= 0 && c != quote; c = in.peek()) {
    keep_byte(word, c);
    in.skip();
  }
  if (in.peek() == quote) {
    in.skip();
  }
  for (int c = in.peek(); c == blank || c == tab || c == line_feed;
       c = in.peek()) {
    in.skip();
  }
  if (in.peek() == comma) {
    in.skip();
  } else if (in.peek() == carriage_return && in.peek(1) == line_feed) {
    in.skip();
    in.skip();
  }
  return word;
}

std::string read_plain_item(ByteStream& in) {
  std::string word;
  for (int c = in.peek(); c >= 0; c = in.peek()) {
    in.skip();
    // A lone LF ends a word too, so files saved on Linux read one word a
    // line like files with CR LF.
    if (c == comma || c == line_feed) {
      break;
    }
    if (c == carriage_return) {
      if (in.peek() == line_feed) {
        in.skip();
      }
      break;
    }
    if (c != tab) {
      keep_byte(word, c);
    }
  }
  return word;
}

// Nothing when only blanks are left: blanks after the last line end are
// the end of the file, not one more word.
std::optional<std::string> read_item(ByteStream& in) {
  while (in.peek() == blank) {
    in.skip();
  }
  if (in.peek() < 0) {
    return std::nullopt;
  }
  if (in.peek() == quote) {
    return read_quoted_item(in);
  }
  return read_plain_item(in);
}

// Files written by today's editors spell the caron letters in UTF-8.
std::string fold_utf8_carons(const std::string& word) {
  std::string result;
  result.reserve(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(word[i]);
    if ((lead == 0xC4 || lead == 0xC5) && i + 1 < word.size()) {
      const auto next = static_cast<std::uint8_t>(word[i + 1]);
      char folded = 0;
      if (lead == 0xC4 &&
          (next == 0x8C || next == 0x8D || next == 0x86 || next == 0x87)) {
        folded = 'c';
      } else if (lead == 0xC5 && (next == 0xA0 || next == 0xA1)) {
        folded = 's';
      } else if (lead == 0xC5 && (next == 0xBD || next == 0xBE)) {
        folded = 'z';
      }
      if (folded != 0) {
        result.push_back(folded);
        ++i;
        continue;
      }
    }
    result.push_back(word[i]);
  }
  return result;
}

// A word in small letters could never be finished, since typed letters
// arrive as capitals; only c, s and z keep their caron meaning.
std::string capitalise_small_letters(std::string word) {
  for (char& letter : word) {
    if (letter >= 'a' && letter <= 'z' && letter != 'c' && letter != 's' &&
        letter != 'z') {
      letter = static_cast<char>(letter - 'a' + 'A');
    }
  }
  return word;
}

std::string entry_from_item(const std::string& item) {
  return capitalise_small_letters(normalise_letters(fold_utf8_carons(item)));
}

void skip_byte_order_mark(ByteStream& in) {
  if (in.peek(0) == 0xEF && in.peek(1) == 0xBB && in.peek(2) == 0xBF) {
    in.skip();
    in.skip();
    in.skip();
  }
}

std::vector<std::string> read_entries(ByteStream& in) {
  std::vector<std::string> entries;
  skip_byte_order_mark(in);
  while (entries.size() < static_cast<std::size_t>(word_file_load_limit) &&
         in.peek() >= 0) {
    const std::optional<std::string> item = read_item(in);
    if (!item) {
      break;
    }
    entries.push_back(entry_from_item(*item));
  }
  return entries;
}

[[noreturn]] void opening_failed(int error, const std::string& path) {
  if (error == EACCES || error == EPERM) {
    fatal_error(error_permission_denied,
                "Ni dovoljenja za branje datoteke " + path);
  }
  if (error == EIO) {
    fatal_error(error_device_io, "Napaka naprave pri branju datoteke " + path);
  }
  fatal_error(error_path_access, "Napaka pri odpiranju datoteke " + path);
}

[[noreturn]] void reading_failed(int error, const std::string& path) {
  if (error == EACCES || error == EPERM) {
    opening_failed(error, path);
  }
  fatal_error(error_device_io, "Napaka naprave pri branju datoteke " + path);
}

}  // namespace

std::vector<std::string> read_word_entries(std::string_view bytes) {
  ByteStream in([bytes](char* buffer, std::size_t size) mutable {
    const std::size_t count = std::min(size, bytes.size());
    std::memcpy(buffer, bytes.data(), count);
    bytes.remove_prefix(count);
    return count;
  });
  return read_entries(in);
}

WordFileKind find_word_file(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return S_ISREG(status.st_mode) ? WordFileKind::Ordinary
                                   : WordFileKind::NotOrdinary;
  }
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) {
    return WordFileKind::Missing;
  }
  if (error == ELOOP) {
    return WordFileKind::NotOrdinary;
  }
  opening_failed(error, path);
}

std::optional<std::vector<std::string>> read_word_file(
    const std::string& path) {
  // Non-blocking, so that a pipe put in the file's place cannot hang the
  // start; it is then no word file.
  FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ELOOP ||
        error == ENXIO || error == EISDIR) {
      return std::nullopt;
    }
    opening_failed(error, path);
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    reading_failed(errno, path);
  }
  if (!S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  ByteStream in([&](char* buffer, std::size_t size) -> std::size_t {
    for (;;) {
      const ssize_t got = ::read(file.fd, buffer, size);
      if (got >= 0) {
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) {
        reading_failed(errno, path);
      }
    }
  });
  return read_entries(in);
}

}  // namespace pelomir
