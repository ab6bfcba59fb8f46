// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the word file: the item syntax (blanks, quotes, commas, line
// ends, tabs, Ctrl-Z) over blocks of the file, a bounded read of hostile
// files, and the entries with what is worth telling about them. A UTF-16
// file is decoded into UTF-8 on the way, so the same syntax reads it.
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

#include "machine/fatal_error.h"
#include "machine/messages.h"
#include "words/word_file.h"
#include "words/word_file_text.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

constexpr char ctrl_z = 26;
constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char tab = 9;
constexpr char blank = 32;
constexpr char quote = 34;
constexpr char comma = 44;
constexpr std::size_t read_block_bytes = 256 * 1024;
// A small file is read in one block of its own size (and one byte more, to
// see its end at once): the usual word file of a few kilobytes then costs
// no quarter megabyte of buffer.
constexpr std::size_t smallest_read_block_bytes = 4 * 1024;

// The first byte in [p, end) that is one of `Stops`, or `end`. Blocks of
// 32 bytes are tested whole, which the compiler turns into vector code:
// a line of millions of letters is passed at memory speed.
template <char... Stops>
const char* find_stop(const char* p, const char* end) {
  constexpr std::ptrdiff_t block = 32;
  while (end - p >= block) {
    unsigned hit = 0;
    for (std::ptrdiff_t i = 0; i < block; ++i) {
      const char c = p[i];
      hit |= static_cast<unsigned>(((c == Stops) | ...));
    }
    if (hit != 0) {
      break;
    }
    p += block;
  }
  for (; p < end; ++p) {
    const char c = *p;
    if (((c == Stops) || ...)) {
      return p;
    }
  }
  return end;
}

// The file's bytes up to the first Ctrl-Z, which ends the file wherever
// it stands, read block by block; counts the lines passed.
class ByteStream {
 public:
  // Fills up to `size` bytes and returns how many; 0 at the end.
  using Fill = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit ByteStream(std::string_view bytes)
      : data_(bytes.data()), end_(bytes.size()), exhausted_(true) {}
  ByteStream(Fill fill, std::size_t block_bytes)
      : fill_(std::move(fill)), buffer_(block_bytes) {
    data_ = buffer_.data();
  }

  // The byte `ahead` places on, or -1 past the end (a Ctrl-Z on the way
  // included).
  int peek(std::size_t ahead = 0) {
    if (!ensure(ahead + 1)) {
      return -1;
    }
    for (std::size_t i = 0; i <= ahead; ++i) {
      if (data_[start_ + i] == ctrl_z) {
        return -1;
      }
    }
    return static_cast<std::uint8_t>(data_[start_ + ahead]);
  }

  // Passes the next byte; a line ends at LF, and at a CR without an LF.
  void skip() {
    const char c = data_[start_];
    ++start_;
    if (c == line_feed || (c == carriage_return && peek() != line_feed)) {
      ++lines_;
    }
  }

  // Adds the bytes up to the next of `Stops` or Ctrl-Z to the item, as
  // far as its limit; returns that byte without passing it, -1 at the end.
  template <char... Stops>
  int take_until(RawItem& item) {
    for (;;) {
      const char* from = data_ + start_;
      const char* to = find_stop<ctrl_z, Stops...>(from, data_ + end_);
      const std::size_t room = word_entry_byte_limit - item.bytes.size();
      const std::size_t count = static_cast<std::size_t>(to - from);
      item.bytes.append(from, std::min(room, count));
      item.cut = item.cut || count > room;
      start_ += count;
      if (start_ < end_) {
        return peek();
      }
      if (!ensure(1)) {
        return -1;
      }
    }
  }

  long line() const { return lines_ + 1; }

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
  const char* data_ = nullptr;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
  long lines_ = 0;
};

// An entry keeps at most word_entry_byte_limit bytes; the rest is read
// and dropped, so one endless word cannot fill the memory.
void keep_byte(RawItem& item, int byte) {
  if (item.bytes.size() < word_entry_byte_limit) {
    item.bytes.push_back(static_cast<char>(byte));
  } else {
    item.cut = true;
  }
}

void read_quoted_item(ByteStream& in, RawItem& item) {
  in.skip();  // the opening quote
  for (;;) {
    const int c = in.take_until<quote, carriage_return, line_feed>(item);
    if (c < 0) {
      break;
    }
    in.skip();
    if (c == quote) {
      break;
    }
    keep_byte(item, c);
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
}

void read_plain_item(ByteStream& in, RawItem& item) {
  for (;;) {
    const int c = in.take_until<comma, carriage_return, line_feed, tab>(item);
    if (c < 0) {
      return;
    }
    in.skip();
    // A lone LF ends a word too, so files saved on Linux read one word a
    // line like files with CR LF.
    if (c == comma || c == line_feed) {
      return;
    }
    if (c == carriage_return) {
      if (in.peek() == line_feed) {
        in.skip();
      }
      return;
    }
    // A tab is dropped.
  }
}

// Nothing when only blanks are left: blanks after the last line end are
// the end of the file, not one more word.
std::optional<RawItem> read_item(ByteStream& in) {
  while (in.peek() == blank) {
    in.skip();
  }
  if (in.peek() < 0) {
    return std::nullopt;
  }
  RawItem item;
  item.line = in.line();
  if (in.peek() == quote) {
    read_quoted_item(in, item);
  } else {
    read_plain_item(in, item);
  }
  return item;
}

bool skip_byte_order_mark(ByteStream& in) {
  if (in.peek(0) == 0xEF && in.peek(1) == 0xBB && in.peek(2) == 0xBF) {
    in.skip();
    in.skip();
    in.skip();
    return true;
  }
  return false;
}

// Typed keys reach every character but these: the entry can never be
// drawn.
bool holds_untypeable(std::string_view entry) {
  return std::any_of(entry.begin(), entry.end(), [](char c) {
    return c != ' ' && !is_guessable_letter(c);
  });
}

// The encoding of a UTF-16 file, read as the UTF-8 of its text.
std::optional<WordFileEncoding> utf16_encoding(std::string_view head) {
  const std::optional<Utf16Layout> layout = find_utf16(head);
  if (!layout) {
    return std::nullopt;
  }
  return layout->order == ByteOrder::Little ? WordFileEncoding::Utf16Little
                                            : WordFileEncoding::Utf16Big;
}

ByteOrder order_of(WordFileEncoding utf16) {
  return utf16 == WordFileEncoding::Utf16Little ? ByteOrder::Little
                                                : ByteOrder::Big;
}

WordFileContents read_contents(ByteStream& in,
                               std::optional<WordFileEncoding> utf16) {
  const bool marked = skip_byte_order_mark(in);
  std::vector<RawItem> items;
  while (items.size() < static_cast<std::size_t>(word_file_load_limit) &&
         in.peek() >= 0) {
    std::optional<RawItem> item = read_item(in);
    if (!item) {
      break;
    }
    items.push_back(std::move(*item));
  }
  WordFileContents contents;
  // What a game does not read is counted, so that the player hears of it.
  if (items.size() == static_cast<std::size_t>(word_file_load_limit)) {
    long last_line = 0;
    while (const std::optional<RawItem> unread = read_item(in)) {
      if (contents.first_unread_line == 0) {
        contents.first_unread_line = unread->line;
      }
      last_line = unread->line;
    }
    if (contents.first_unread_line != 0) {
      contents.unread_lines = last_line - contents.first_unread_line + 1;
    }
  }
  contents.encoding = utf16 ? *utf16 : choose_encoding(items, marked);
  contents.writing = choose_writing_encoding(items, contents.encoding);
  contents.entries.reserve(items.size());
  for (const RawItem& item : items) {
    contents.entries.push_back(entry_of_item(item.bytes, contents.encoding));
    if (holds_untypeable(contents.entries.back())) {
      if (contents.untypeable == 0) {
        contents.first_untypeable_line = item.line;
      }
      ++contents.untypeable;
    }
  }
  return contents;
}

// The error box says it in Slovene, standard error in the user's language.
[[noreturn]] void device_failed_reading(const std::string& path) {
  fatal_error(error_device_io, "Napaka naprave pri branju datoteke " + path,
              format_message(_("device error while reading the file %s"),
                             path.c_str()));
}

[[noreturn]] void opening_failed(int error, const std::string& path) {
  if (error == EACCES || error == EPERM) {
    fatal_error(
        error_permission_denied, "Ni dovoljenja za branje datoteke " + path,
        format_message(_("no permission to read the file %s"), path.c_str()));
  }
  if (error == EIO) {
    device_failed_reading(path);
  }
  fatal_error(error_path_access, "Napaka pri odpiranju datoteke " + path,
              format_message(_("cannot open the file %s"), path.c_str()));
}

[[noreturn]] void reading_failed(int error, const std::string& path) {
  if (error == EACCES || error == EPERM) {
    opening_failed(error, path);
  }
  device_failed_reading(path);
}

// The bytes of an open file from `offset` on, as ByteStream fills them.
class FileBytes {
 public:
  FileBytes(int fd, const std::string& path, off_t offset)
      : fd_(fd), path_(path), offset_(offset) {}

  std::size_t fill(char* buffer, std::size_t size) {
    for (;;) {
      const ssize_t got = ::pread(fd_, buffer, size, offset_);
      if (got >= 0) {
        offset_ += got;
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) {
        reading_failed(errno, path_);
      }
    }
  }

 private:
  int fd_;
  const std::string& path_;
  off_t offset_;
};

// A UTF-16 file's bytes as the UTF-8 of its text, as ByteStream fills
// them: a piece of the file is decoded only when the last one is used up.
class DecodedFileBytes {
 public:
  DecodedFileBytes(FileBytes file, ByteOrder order, std::size_t block_bytes)
      : file_(file), decoder_(order), raw_(block_bytes) {}

  std::size_t fill(char* buffer, std::size_t size) {
    while (taken_ == decoded_.size() && !ended_) {
      decoded_.clear();
      taken_ = 0;
      const std::size_t got = file_.fill(raw_.data(), raw_.size());
      if (got == 0) {
        decoder_.finish(decoded_);
        ended_ = true;
      } else {
        decoder_.decode(std::string_view(raw_.data(), got), decoded_);
      }
    }
    const std::size_t count = std::min(size, decoded_.size() - taken_);
    std::memcpy(buffer, decoded_.data() + taken_, count);
    taken_ += count;
    return count;
  }

 private:
  FileBytes file_;
  Utf16Decoder decoder_;
  std::vector<char> raw_;
  std::string decoded_;
  std::size_t taken_ = 0;
  bool ended_ = false;
};

}  // namespace

WordFileContents read_word_bytes(std::string_view bytes) {
  // The mark of a UTF-16 file comes out as UTF-8's, which is passed over.
  if (const std::optional<WordFileEncoding> utf16 = utf16_encoding(bytes)) {
    const std::string text = utf16_to_utf8(bytes, order_of(*utf16));
    ByteStream in(text);
    return read_contents(in, utf16);
  }
  ByteStream in(bytes);
  return read_contents(in, std::nullopt);
}

WordFileContents read_open_word_file(int fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    reading_failed(errno, path);
  }
  std::string head(utf16_sniff_bytes, '\0');
  head.resize(FileBytes(fd, path, 0).fill(head.data(), head.size()));
  const std::size_t block_bytes =
      status.st_size < static_cast<off_t>(read_block_bytes)
          ? std::max(smallest_read_block_bytes,
                     static_cast<std::size_t>(status.st_size) + 1)
          : read_block_bytes;
  if (const std::optional<WordFileEncoding> utf16 = utf16_encoding(head)) {
    ByteStream in(
        [decoded = DecodedFileBytes(FileBytes(fd, path, 0), order_of(*utf16),
                                    block_bytes)](char* buffer,
                                                  std::size_t size) mutable {
          return decoded.fill(buffer, size);
        },
        block_bytes);
    return read_contents(in, utf16);
  }
  ByteStream in(
      [file = FileBytes(fd, path, 0)](char* buffer, std::size_t size) mutable {
        return file.fill(buffer, size);
      },
      block_bytes);
  return read_contents(in, std::nullopt);
}

std::vector<std::string> read_word_entries(std::string_view bytes) {
  return read_word_bytes(bytes).entries;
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

std::optional<WordFileContents> read_word_file(const std::string& path) {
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
  (void)::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return read_open_word_file(file.fd, path);
}

}  // namespace pelomir
