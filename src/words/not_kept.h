// SPDX-License-Identifier: GPL-2.0-or-later
// Why an own word is played but not kept in the word file, and the one
// line a player reads about it on standard error, in the user's language.
#pragma once

#include <string>

namespace pelomir {

// The numbers are the page's too (its status line has a text for each).
enum class NotKept {
  kept = 0,
  list_file_full = 1,         // the file holds the entries a game reads
  encoding_cannot_hold = 2,   // the file's encoding has no such letter
  cut_character = 3,          // a UTF-16 file that ends in half a unit
  read_only_file = 4,         // the file's permissions allow no writing
  read_only_file_system = 5,  // EROFS
  no_permission = 6,          // the file may not be opened for writing
  folder_refuses = 7,         // the folder takes no new file
  disk_full = 8,              // ENOSPC, EDQUOT
  file_too_large = 9,         // EFBIG
  dangling_link = 10,         // a symbolic link to nothing
  not_ordinary = 11,          // a directory, a device, a pipe
  keeps_changing = 12,        // replaced again and again under the append
  cannot_lock = 13,
  storage_refused = 14,  // the machine's own store refused or failed
  device_error = 15,     // any other failure, with its errno
  folder_missing = 16,   // the folder the file would be made in is gone
};

// Why a word is not kept, by the error of the write that was refused.
NotKept not_kept_for_error(int error);

// "PATH: the word WORD is played but not kept: REASON\n". `word` is in
// UTF-8; `error` is the errno for device_error.
std::string not_kept_notice(const std::string& path, const std::string& word,
                            NotKept why, int error, const char* encoding_name);

}  // namespace pelomir
