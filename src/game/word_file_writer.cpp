// Appending an own word to the word file: one CR LF line at the first
// Ctrl-Z or at the end, written in one write and flushed to the disk, and
// the file put back as it was when the write fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "game/word_file.h"
#include "platform/machine.h"
#include "services/program_end.h"

namespace pelomir {
namespace {

constexpr char ctrl_z = 26;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t scan_chunk_bytes = 64 * 1024;

[[noreturn]] void writing_failed(int error, const std::string& path) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      fatal_error(error_permission_denied,
                  "Ni dovoljenja za pisanje v datoteko " + path);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      fatal_error(error_disk_full,
                  "Disk je poln, beseda ni zapisana v datoteko " + path);
    case EISDIR:
    case ENXIO:
      fatal_error(error_path_access,
                  path + " ni navadna datoteka, beseda ni zapisana");
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      fatal_error(error_path_access, "Napaka pri odpiranju datoteke " + path);
    default:
      fatal_error(error_device_io,
                  "Napaka naprave pri pisanju v datoteko " + path);
  }
}

// Where the new line goes: the first Ctrl-Z (reading stops there) or the
// end, and what the file holds from there on.
struct AppendPlace {
  off_t offset = 0;
  bool line_ended = true;  // the text before `offset` ends with a line end
  std::string rest;        // from the Ctrl-Z to the end; empty without one
  off_t size = 0;
};

ssize_t read_at(int fd, char* buffer, std::size_t size, off_t offset) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, size, offset);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

AppendPlace find_append_place(int fd, const std::string& path) {
  AppendPlace place;
  std::string buffer(scan_chunk_bytes, '\0');
  std::string head;  // the first bytes, to tell a lone byte order mark
  char last = '\n';
  bool found = false;
  off_t offset = 0;
  for (;;) {
    const ssize_t got = read_at(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      fatal_error(error_device_io,
                  "Napaka naprave pri branju datoteke " + path);
    }
    if (got == 0) {
      break;
    }
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
    if (head.size() < byte_order_mark.size()) {
      head += chunk.substr(0, byte_order_mark.size() - head.size());
    }
    const std::size_t stop =
        found ? std::string_view::npos : chunk.find(ctrl_z);
    if (found) {
      place.rest += chunk;
    } else if (stop == std::string_view::npos) {
      last = chunk.back();
    } else {
      found = true;
      place.offset = offset + static_cast<off_t>(stop);
      if (stop > 0) {
        last = chunk[stop - 1];
      }
      place.rest = std::string(chunk.substr(stop));
    }
    offset += got;
  }
  place.size = offset;
  if (!found) {
    place.offset = offset;
  }
  const bool only_mark =
      place.offset == static_cast<off_t>(byte_order_mark.size()) &&
      head == byte_order_mark;
  place.line_ended =
      place.offset == 0 || only_mark || last == '\n' || last == '\r';
  return place;
}

// Best effort after a failed write: the bytes that were there go back and
// the file gets its old length, so it never keeps half a line.
void put_back(int fd, const AppendPlace& place) {
  if (!place.rest.empty()) {
    (void)::pwrite(fd, place.rest.data(), place.rest.size(), place.offset);
  }
  (void)::ftruncate(fd, place.size);
}

int open_for_append(const std::string& path, bool& created) {
  constexpr int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  created = false;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
  }
  return fd;
}

}  // namespace

void append_word_line(const std::string& path, std::string_view word) {
  bool created = false;
  FileDescriptor file(open_for_append(path, created));
  if (file.fd < 0) {
    writing_failed(errno, path);
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    writing_failed(errno, path);
  }
  // A device or a pipe in the file's place is no word file; the program
  // would write into it without the word ever being read back.
  if (!S_ISREG(status.st_mode)) {
    fatal_error(error_path_access,
                path + " ni navadna datoteka, beseda ni zapisana");
  }
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    fatal_error(error_permission_denied,
                "Datoteka " + path + " je samo za branje");
  }
  const AppendPlace place = find_append_place(file.fd, path);

  std::string bytes;
  if (!place.line_ended) {
    bytes += line_end;
  }
  bytes += word;
  bytes += line_end;
  bytes += place.rest;

  ssize_t written = -1;
  do {
    written = ::pwrite(file.fd, bytes.data(), bytes.size(), place.offset);
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(bytes.size())) {
    // A short write means the disk (or the file size limit) is full.
    const int error = written < 0 ? errno : ENOSPC;
    put_back(file.fd, place);
    if (created) {
      ::unlink(path.c_str());
    }
    writing_failed(error, path);
  }
  if (::fsync(file.fd) != 0 && errno != EINVAL) {
    const int error = errno;
    put_back(file.fd, place);
    writing_failed(error == ENOSPC || error == EDQUOT ? error : EIO, path);
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    writing_failed(EIO, path);
  }
}

void keep_appended_word_file(Machine& machine, const std::string& path) {
  const int error = machine.word_file_appended(path);
  if (error != 0) {
    writing_failed(error, path);
  }
}

}  // namespace pelomir
