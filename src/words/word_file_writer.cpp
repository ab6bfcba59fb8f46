// SPDX-License-Identifier: GPL-2.0-or-later
// Appending an own word to the word file under an exclusive lock: one
// line at the first Ctrl-Z or at the end, in the encoding and line ends
// the file is written in, what followed an early Ctrl-Z moved behind it in
// bounded blocks, flushed to the disk, and the file put back as it was
// when any step fails. A file that refuses the word is left alone and the
// outcome says why; only a file that could not be put back ends the game.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine/fatal_error.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "words/word_file.h"
#include "words/word_file_text.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

constexpr char ctrl_z = 26;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// A path that keeps being replaced under the append is given up on.
constexpr int open_attempts = 64;

WriteAtFunction write_at = &::pwrite;

// The append gives up on the word, the file as it was: caught in
// append_word_line and turned into its outcome.
struct Refusal {
  NotKept why = NotKept::device_error;
  int error = 0;
};

[[noreturn]] void refuse(NotKept why, int error = 0) {
  throw Refusal{why, error};
}

// A write that failed and left the file other than it was: the one end of
// the game the word file can still bring. The error box says it in
// Slovene, standard error in the user's language.
[[noreturn]] void writing_failed(int error, const std::string& path) {
  const std::string damaged =
      "; datoteke ni bilo mogoče vrniti v prejšnje stanje";
  const std::string notice = format_message(
      _("writing the word to the file %s failed (%s), and the file could not "
        "be put back as it was"),
      path.c_str(), std::strerror(error));
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      fatal_error(error_disk_full,
                  "Disk je poln med pisanjem v datoteko " + path + damaged,
                  notice);
    case EROFS:
      fatal_error(error_permission_denied,
                  "Datotečni sistem datoteke " + path +
                      " je postal samo za branje" + damaged,
                  notice);
    case EACCES:
    case EPERM:
      fatal_error(error_permission_denied,
                  "Ni dovoljenja za pisanje v datoteko " + path + damaged,
                  notice);
    default:
      fatal_error(error_device_io,
                  "Napaka naprave pri pisanju v datoteko " + path + " (" +
                      std::strerror(error) + ")" + damaged,
                  notice);
  }
}

ssize_t read_at(int fd, char* buffer, std::size_t size, off_t offset) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, size, offset);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

// Reads all `size` bytes unless the file ends first; the count read, or
// -1 on an error.
ssize_t read_fully(int fd, char* buffer, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read_at(fd, buffer + done, size - done,
                                offset + static_cast<off_t>(done));
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Writes all of it, going on after short writes; 0, or the error number
// (a write that takes nothing counts as a full disk).
int write_fully(int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = write_at(fd, data + done, size - done,
                                 offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (put == 0) {
      return ENOSPC;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// How the file's text is laid out in bytes: one a character, or UTF-16
// units of two in either order.
struct TextUnits {
  std::size_t bytes = 1;
  ByteOrder order = ByteOrder::Little;

  unsigned at(const char* p) const {
    const auto first = static_cast<unsigned char>(p[0]);
    if (bytes == 1) {
      return first;
    }
    const auto second = static_cast<unsigned char>(p[1]);
    return order == ByteOrder::Little ? first | (second << 8)
                                      : (first << 8) | second;
  }
};

// Where the new line goes: the first Ctrl-Z (reading stops there) or the
// end of the file; in a UTF-16 file a Ctrl-Z is a whole unit.
struct AppendPlace {
  off_t offset = 0;
  bool line_ended = true;     // the text before `offset` ends with a line end
  bool early_ctrl_z = false;  // a Ctrl-Z with bytes after it
  off_t size = 0;
  bool lf_alone = false;  // the text's line ends are LF without a CR
  bool cut_unit = false;  // UTF-16 that ends in half a unit
};

AppendPlace find_append_place(int fd, const std::string& path,
                              const TextUnits& units, off_t text_start) {
  AppendPlace place;
  std::vector<char> buffer(word_file_move_block_bytes);
  unsigned last = '\n';
  bool found = false;
  bool cr = false;
  bool lf = false;
  off_t offset = 0;
  for (;;) {
    const ssize_t got = read_at(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      fatal_error(error_device_io, "Napaka naprave pri branju datoteke " + path,
                  format_message(_("device error while reading the file %s"),
                                 path.c_str()));
    }
    if (got == 0) {
      break;
    }
    const std::size_t whole =
        static_cast<std::size_t>(got) / units.bytes * units.bytes;
    if (whole == 0) {
      break;  // a last byte that is half a unit
    }
    std::size_t stop = whole;
    if (units.bytes == 1) {
      const std::string_view chunk(buffer.data(), whole);
      stop = std::min(chunk.find(ctrl_z), whole);
      const std::string_view text = chunk.substr(0, stop);
      cr = cr || text.find('\r') != std::string_view::npos;
      lf = lf || text.find('\n') != std::string_view::npos;
      if (stop > 0) {
        last = static_cast<unsigned char>(text.back());
      }
    } else {
      for (std::size_t i = 0; i < whole; i += units.bytes) {
        const unsigned unit = units.at(buffer.data() + i);
        if (unit == static_cast<unsigned>(ctrl_z)) {
          stop = i;
          break;
        }
        cr = cr || unit == '\r';
        lf = lf || unit == '\n';
        last = unit;
      }
    }
    if (stop < whole) {
      found = true;
      place.offset = offset + static_cast<off_t>(stop);
      break;
    }
    offset += static_cast<off_t>(whole);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    refuse(NotKept::device_error, errno);
  }
  place.size = std::max(status.st_size, found ? place.offset + 1 : offset);
  if (!found) {
    place.offset = place.size;
    place.cut_unit = place.size % static_cast<off_t>(units.bytes) != 0;
  }
  place.early_ctrl_z =
      found && place.offset + static_cast<off_t>(units.bytes) < place.size;
  place.line_ended = place.offset <= text_start || last == '\n' || last == '\r';
  place.lf_alone = lf && !cr;
  return place;
}

// Copies [from, from + size) to [to, to + size) in blocks, from the top
// down when moving up and from the bottom up when moving down, so that no
// byte is written over before it has been read. A block that already
// stands at its new place is not written, so holes of a sparse file stay
// holes. On an error, `done_from` tells where the copy had got to: the
// bytes from there on stand at their new place.
struct Copy {
  int error = 0;
  off_t done_from = 0;        // moving up: [done_from, from + size) is copied
  std::vector<char> pending;  // moving up: the block whose write failed
  off_t pending_at = 0;
};

Copy copy_up(int fd, off_t from, off_t to, off_t size) {
  std::vector<char> block(word_file_move_block_bytes);
  std::vector<char> there(word_file_move_block_bytes);
  Copy copy;
  off_t end = from + size;
  copy.done_from = end;
  while (end > from) {
    const off_t start = std::max(from, end - static_cast<off_t>(block.size()));
    const auto count = static_cast<std::size_t>(end - start);
    if (read_fully(fd, block.data(), count, start) !=
        static_cast<ssize_t>(count)) {
      copy.error = errno != 0 ? errno : EIO;
      return copy;
    }
    const off_t target = start + (to - from);
    const bool same = read_fully(fd, there.data(), count, target) ==
                          static_cast<ssize_t>(count) &&
                      std::memcmp(block.data(), there.data(), count) == 0;
    if (!same) {
      const int error = write_fully(fd, block.data(), count, target);
      if (error != 0) {
        copy.error = error;
        copy.pending.assign(block.begin(),
                            block.begin() + static_cast<std::ptrdiff_t>(count));
        copy.pending_at = start;
        return copy;
      }
    }
    end = start;
    copy.done_from = end;
  }
  return copy;
}

// Moving down: the way back after a failure. It may fail as the write
// did; false then.
bool copy_down(int fd, off_t from, off_t to, off_t size) {
  std::vector<char> block(word_file_move_block_bytes);
  std::vector<char> there(word_file_move_block_bytes);
  for (off_t done = 0; done < size;) {
    const auto count = static_cast<std::size_t>(
        std::min(size - done, static_cast<off_t>(block.size())));
    if (read_fully(fd, block.data(), count, from + done) !=
        static_cast<ssize_t>(count)) {
      return false;
    }
    const bool same = read_fully(fd, there.data(), count, to + done) ==
                          static_cast<ssize_t>(count) &&
                      std::memcmp(block.data(), there.data(), count) == 0;
    if (!same && write_fully(fd, block.data(), count, to + done) != 0) {
      return false;
    }
    done += static_cast<off_t>(count);
  }
  return true;
}

// The file as it was: what was moved up goes back down, the byte at the
// write place comes back, and the old length. False when a step of it
// failed too and the file is left damaged.
bool put_back(int fd, const AppendPlace& place, off_t shift, const Copy& copy,
              std::string_view ctrl_z_unit) {
  bool whole = true;
  if (place.early_ctrl_z) {
    const off_t tail_end = place.size;
    whole = copy_down(fd, copy.done_from + shift, copy.done_from,
                      tail_end - copy.done_from);
    if (whole && !copy.pending.empty()) {
      whole = write_fully(fd, copy.pending.data(), copy.pending.size(),
                          copy.pending_at) == 0;
    }
  } else if (place.offset < place.size) {
    // The Ctrl-Z that was the last character.
    whole = write_fully(fd, ctrl_z_unit.data(), ctrl_z_unit.size(),
                        place.offset) == 0;
  }
  whole = ::ftruncate(fd, place.size) == 0 && whole;
  return whole && ::fsync(fd) == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool is_dangling_link(const std::string& path) {
  struct stat link {};
  struct stat target {};
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         ::stat(path.c_str(), &target) != 0 && errno == ENOENT;
}

// The word file, open for reading and writing and locked, and whether this
// append created it. The lock is taken on the file the path names once it
// is held: a file another append removed (after creating it and failing)
// is let go and the path opened again.
struct LockedFile {
  int fd = -1;
  bool created = false;
  struct stat status {};
};

LockedFile open_locked(const std::string& path) {
  constexpr int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  for (int attempt = 0; attempt < open_attempts; ++attempt) {
    LockedFile file;
    file.fd = ::open(path.c_str(), flags);
    if (file.fd < 0 && errno == ENOENT) {
      if (is_dangling_link(path)) {
        refuse(NotKept::dangling_link, ENOENT);
      }
      file.fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      file.created = file.fd >= 0;
      if (file.fd < 0 && errno == EEXIST) {
        if (is_dangling_link(path)) {
          refuse(NotKept::dangling_link, ENOENT);
        }
        continue;  // another append created it meanwhile
      }
      if (file.fd < 0 && (errno == EACCES || errno == EPERM)) {
        refuse(NotKept::folder_refuses, errno);
      }
      if (file.fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        refuse(NotKept::folder_missing, errno);
      }
    }
    if (file.fd < 0) {
      const int error = errno;
      struct stat there {};
      // Allowed to read it but not to write it: the file is read-only.
      if ((error == EACCES || error == EPERM) &&
          ::stat(path.c_str(), &there) == 0 &&
          (there.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        refuse(NotKept::read_only_file, error);
      }
      refuse(not_kept_for_error(error), error);
    }
    FileDescriptor guard(file.fd);
    if (::fstat(file.fd, &file.status) != 0) {
      refuse(NotKept::device_error, errno);
    }
    // A device or a pipe in the file's place is no word file; the program
    // would write into it without the word ever being read back.
    if (!S_ISREG(file.status.st_mode)) {
      refuse(NotKept::not_ordinary);
    }
    int locked = -1;
    do {
      locked = ::flock(file.fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      refuse(NotKept::cannot_lock, errno);
    }
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && same_file(named, file.status)) {
      guard.fd = -1;
      return file;
    }
  }
  refuse(NotKept::keeps_changing);
}

// Removes the file this append created, but only while the path still
// names it: whatever stands there now is someone else's. True when it
// removed it.
bool remove_if_ours(const std::string& path, const LockedFile& file) {
  struct stat named {};
  return file.created && ::stat(path.c_str(), &named) == 0 &&
         same_file(named, file.status) && ::unlink(path.c_str()) == 0;
}

}  // namespace

WriteAtFunction replace_word_file_write(WriteAtFunction replacement) {
  const WriteAtFunction previous = write_at;
  write_at = replacement;
  return previous;
}

namespace {

// SIGINT, SIGTERM and SIGHUP wait while the file is changed, so that the
// game they end leaves it whole; they come the moment it is.
class EndSignalsHeld {
 public:
  EndSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

AppendOutcome append_locked(
    const std::string& path, const LockedFile& locked, std::string_view word,
    std::span<const std::string> first_lines_when_empty) {
  FileDescriptor file(locked.fd);
  if ((locked.status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    refuse(NotKept::read_only_file);
  }
  // The file as it is now, under the lock, decides: another game or an
  // editor may have written it since this game read it.
  const WordFileContents now = read_open_word_file(file.fd, path);
  const WordFileEncoding encoding = now.writing;
  std::string head(utf16_sniff_bytes, '\0');
  const ssize_t head_bytes = read_at(file.fd, head.data(), head.size(), 0);
  head.resize(head_bytes > 0 ? static_cast<std::size_t>(head_bytes) : 0);
  TextUnits units;
  off_t text_start = head.starts_with(byte_order_mark)
                         ? static_cast<off_t>(byte_order_mark.size())
                         : 0;
  if (encoding == WordFileEncoding::Utf16Little ||
      encoding == WordFileEncoding::Utf16Big) {
    const std::optional<Utf16Layout> layout = find_utf16(head);
    units.bytes = 2;
    units.order = encoding == WordFileEncoding::Utf16Little ? ByteOrder::Little
                                                            : ByteOrder::Big;
    text_start = layout && layout->marked ? 2 : 0;
  }
  const AppendPlace place = find_append_place(file.fd, path, units, text_start);
  if (place.cut_unit) {
    return AppendOutcome{NotKept::cut_character, encoding, 0};
  }
  // A word a game would never read back is not written at all.
  if (now.entries.size() >= static_cast<std::size_t>(word_file_load_limit)) {
    return AppendOutcome{NotKept::list_file_full, encoding, 0};
  }

  // Every file keeps its own line ends: LF where they are LF alone, else
  // (and in a new file) CR LF.
  const std::string_view line = place.lf_alone ? "\n" : line_end;
  std::string text;
  if (!place.line_ended) {
    text += line;
  }
  // Whether this append made the file or found it empty under the lock
  // (another game made it a moment ago), the lines go first: the file
  // then holds what the run played, in its order, once.
  if (place.size == 0) {
    for (const std::string& first : first_lines_when_empty) {
      text += first;
      text += line;
    }
  }
  text += word;
  text += line;
  const std::optional<std::string> spelt = spell_in_encoding(text, encoding);
  if (!spelt) {
    return AppendOutcome{NotKept::encoding_cannot_hold, encoding, 0};
  }
  const std::string& bytes = *spelt;
  const auto shift = static_cast<off_t>(bytes.size());
  std::string ctrl_z_unit(units.bytes, '\0');
  ctrl_z_unit[units.order == ByteOrder::Little ? 0 : units.bytes - 1] = ctrl_z;

  const EndSignalsHeld held;
  Copy copy;
  copy.done_from = place.size;
  int error = 0;
  if (place.early_ctrl_z) {
    copy = copy_up(file.fd, place.offset, place.offset + shift,
                   place.size - place.offset);
    error = copy.error;
  }
  if (error == 0) {
    error = write_fully(file.fd, bytes.data(), bytes.size(), place.offset);
  }
  if (error == 0 && ::fsync(file.fd) != 0 && errno != EINVAL) {
    error = errno == ENOSPC || errno == EDQUOT ? errno : EIO;
  }
  if (error != 0) {
    // A file this append made goes again; any other is put back. Only
    // when neither works is the file left damaged.
    const bool whole = put_back(file.fd, place, shift, copy, ctrl_z_unit);
    if (!remove_if_ours(path, locked) && !whole) {
      writing_failed(error, path);
    }
    refuse(not_kept_for_error(error), error);
  }
  // Closing lets the lock go; the bytes are on the disk by now.
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    writing_failed(EIO, path);
  }
  return AppendOutcome{NotKept::kept, encoding, 0};
}

}  // namespace

AppendOutcome append_word_line(
    const std::string& path, std::string_view word,
    std::span<const std::string> first_lines_when_empty) {
  std::optional<LockedFile> locked;
  try {
    locked = open_locked(path);
    return append_locked(path, *locked, word, first_lines_when_empty);
  } catch (const Refusal& refusal) {
    if (locked) {
      (void)remove_if_ours(path, *locked);
    }
    return AppendOutcome{refusal.why, WordFileEncoding::Own, refusal.error};
  }
}

bool keep_appended_word_file(Machine& machine, const std::string& path) {
  return machine.word_file_appended(path) == 0;
}

}  // namespace pelomir
