// SPDX-License-Identifier: GPL-2.0-or-later
// The reasons an own word stays out of the word file, told truly: the
// error that refused the write decides, and the text names it.
#include "words/not_kept.h"

#include <cerrno>
#include <cstring>

#include "machine/messages.h"
#include "words/word_list.h"

namespace pelomir {

// Turns the errno of a refused write into a reason, and a reason into the line a player reads. An
// errno is first sorted into a NotKept value; that value, passed on with the errno and the
// encoding's name, picks the sentence that ends the notice. Reasons such as list_file_full or
// cut_character match no errno here and have to be chosen elsewhere. No state is held between
// calls.
NotKept not_kept_for_error(int error) {
  switch (error) {
    case EROFS:
      return NotKept::read_only_file_system;
    case EACCES:
    case EPERM:
      return NotKept::no_permission;
    case ENOSPC:
    case EDQUOT:
      return NotKept::disk_full;
    case EFBIG:
      return NotKept::file_too_large;
    // Opening a directory for writing gives EISDIR; a non-blocking open of a pipe nobody reads
    // gives ENXIO.
    case EISDIR:
    case ENXIO:
      return NotKept::not_ordinary;
    // EIO, for one, lands here, and so does 0: the result is never kept, so call this only after a
    // failure.
    default:
      return NotKept::device_error;
  }
}

namespace {

// Only cannot_lock and device_error read the errno, and only encoding_cannot_hold and
// cut_character read encoding_name.
std::string reason_text(NotKept why, int error, const char* encoding_name) {
  switch (why) {
    case NotKept::kept:
      break;
    case NotKept::list_file_full:
      return format_message(_("the word file holds %d entries, the most a "
                              "game reads"),
                            word_file_load_limit);
    case NotKept::encoding_cannot_hold:
      return format_message(_("the file's encoding, %s, has no character "
                              "for one of its letters"),
                            encoding_name);
    case NotKept::cut_character:
      return format_message(_("the file ends in half a %s character, and a "
                              "line behind it would not read"),
                            encoding_name);
    case NotKept::read_only_file:
      return _("the file is read-only");
    case NotKept::read_only_file_system:
      return _("the file system is read-only");
    case NotKept::no_permission:
      return _("there is no permission to write the file");
    case NotKept::folder_refuses:
      return _("there is no permission to create a file in its folder");
    case NotKept::disk_full:
      return _("the disk is full");
    case NotKept::file_too_large:
      return _("the file is as large as this system allows");
    case NotKept::dangling_link:
      return _("it is a symbolic link to a file that does not exist");
    case NotKept::not_ordinary:
      return _("it is not an ordinary file");
    case NotKept::keeps_changing:
      return _("the file was replaced again and again while it was written");
    case NotKept::cannot_lock:
      return format_message(_("the file cannot be locked (%s)"),
                            std::strerror(error));
    case NotKept::storage_refused:
      return _("the browser's storage refused it");
    case NotKept::device_error:
      return std::strerror(error);
    case NotKept::folder_missing:
      return _("its folder does not exist");
  }
  // Reached for kept, whose notice would then end with nothing after its last colon.
  return "";
}

}  // namespace

std::string not_kept_notice(const std::string& path, const std::string& word,
                            NotKept why, int error, const char* encoding_name) {
  // The temporary string from reason_text lives until the whole expression ends, so its c_str()
  // stays valid during formatting.
  return format_message(_("%s: the word %s is played but not kept: %s"),
                        path.c_str(), word.c_str(),
                        reason_text(why, error, encoding_name).c_str()) +
         '\n';
}

}  // namespace pelomir
