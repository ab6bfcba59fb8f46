// SPDX-License-Identifier: GPL-2.0-or-later
// The word file BESEDE.TXT on disk: whether there is one, reading its
// items and their spelling, and appending one own word as a line. A file
// that cannot be read, or that a failed append left damaged, ends the
// program with an error number and a message that names the file.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/not_kept.h"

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

// One item of the file as it stands there, before its spelling is read.
struct RawItem {
  std::string bytes;
  long line = 0;     // the line the item starts on, from 1
  bool cut = false;  // longer than word_entry_byte_limit; the rest dropped
};

// The encoding of a whole word file: how its caron letters are read, and
// the one an own word is appended in. Own is the game's ways (letter code,
// 7-bit national variant, code page 852) and plain ASCII; Utf8 a file that
// holds UTF-8 beyond ASCII or starts with its mark (both read their UTF-8
// caron letters alike); UTF-16 files are read as the UTF-8 of their text.
// Cp852 only writes: a file of code page 852 with no word in the letter
// code gets its caron letters as code page 852 bytes.
enum class WordFileEncoding {
  Own,
  Cp852,
  Utf8,
  Latin2,
  Windows1250,
  Utf16Little,
  Utf16Big
};

// Chooses once for the whole file of bytes: a file that is not UTF-8,
// holds none of the bytes that are caron letters only in code page 852,
// and holds caron letters of ISO-8859-2 or Windows-1250 is read in that
// encoding; UTF-8 beyond ASCII (or after its mark) is Utf8.
WordFileEncoding choose_encoding(std::span<const RawItem> items,
                                 bool byte_order_mark);

// The encoding an own word is written in, for a file read in `read`: a
// file of the game's own ways that holds words in the letter code (and no
// word in small letters) keeps it; one in code page 852 without it gets
// code page 852; a plain ASCII file (small letters, mixed case, or no
// letter code at all) is UTF-8 for the writer, as for its editor. An
// empty file is the game's own.
WordFileEncoding choose_writing_encoding(std::span<const RawItem> items,
                                         WordFileEncoding read);

// The entry an item gives in the letter code. Small c, s and z are caron
// letters only in an item with no other small letter.
std::string entry_of_item(std::string_view item, WordFileEncoding encoding);

// Text in the letter code (c, s and z the caron letters, other bytes code
// page 852) as a file in `encoding` holds it; nothing when the encoding
// has no character for one of its characters. Own gives it as it is.
std::optional<std::string> spell_in_encoding(std::string_view text,
                                             WordFileEncoding encoding);

// The name of an encoding, for messages.
const char* encoding_name(WordFileEncoding encoding);

// What a word file gives: its entries in the letter code and what a
// player should hear about them.
struct WordFileContents {
  std::vector<std::string> entries;  // at most word_file_load_limit
  WordFileEncoding encoding = WordFileEncoding::Own;
  int untypeable = 0;  // entries holding a character no key types
  long first_untypeable_line = 0;
  // The encoding an own word is appended in (choose_writing_encoding).
  WordFileEncoding writing = WordFileEncoding::Own;
  // Past word_file_load_limit: the lines holding the entries not read.
  long unread_lines = 0;
  long first_unread_line = 0;
};

// The contents of a word file with these bytes.
WordFileContents read_word_bytes(std::string_view bytes);

// The contents of the word file; nothing when `path` is not an ordinary
// file after all. A file that cannot be opened or read ends the program.
std::optional<WordFileContents> read_word_file(const std::string& path);

// The contents of the word file open at `fd`, read from its start without
// moving the file's offset (the append reads it so under its lock).
WordFileContents read_open_word_file(int fd, const std::string& path);

// What an append did: wrote the line, or left the file as it was and why
// (the file's encoding has no character for one of the word's, a UTF-16
// file ends in half a unit, the file or its folder refuses writing, the
// disk is full, ...).
struct AppendOutcome {
  NotKept not_kept = NotKept::kept;
  WordFileEncoding encoding = WordFileEncoding::Own;
  int error = 0;  // the errno behind the refusal, where there is one
  bool written() const { return not_kept == NotKept::kept; }
};

// Writes `word` and a line end at the file's first Ctrl-Z or at its end
// (with a line end first when the last line has none) under an exclusive
// lock on the file, and flushes it to the disk. The line is spelt in the
// encoding the file is written in under the lock (choose_writing_encoding;
// UTF-16 in its byte order, no second mark), with LF where the file's
// line ends are LF alone and CR LF otherwise; a new file gets the letter
// code and CR LF. What followed an early Ctrl-Z is moved behind the new
// line; a Ctrl-Z that is the last character is written over. A missing
// file is created; a file that is empty under the lock (made just now, or
// there but empty) holds first the lines of `first_lines_when_empty`. A
// file that cannot be written is left as it was and the outcome says why;
// a write that fails part of the way is undone, and only when the file
// cannot be put back as it was does the program end.
AppendOutcome append_word_line(
    const std::string& path, std::string_view word,
    std::span<const std::string> first_lines_when_empty);

// The positioned write the append uses; tests put one in its place that
// writes short or fails part of the way. Returns the one it replaces.
using WriteAtFunction = ssize_t (*)(int fd, const void* data, std::size_t size,
                                    off_t offset);
WriteAtFunction replace_word_file_write(WriteAtFunction write_at);

// The block in which the append moves what follows an early Ctrl-Z.
inline constexpr std::size_t word_file_move_block_bytes = 64 * 1024;

// After an appended line: has the machine keep the file (Machine::
// word_file_appended); true once it is, false when its store refused it.
bool keep_appended_word_file(Machine& machine, const std::string& path);

}  // namespace pelomir
