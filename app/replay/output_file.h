// SPDX-License-Identifier: GPL-2.0-or-later
// The files a replay writes on request (its shots and its sound file):
// each is written beside its place and renamed over it, so a write that
// fails leaves whatever stood at the path as it was, and the replay only
// ever removes a file it created itself.
#pragma once

#include <functional>
#include <string>

namespace pelomir {

// Writes the file at `path` through `write`, which writes a whole file at
// the path it is given and returns "" or what went wrong. A regular file
// or a new one is written into a fresh file in the same directory, which
// then takes its place (an existing file's permissions kept); a device or
// a pipe is written into as it stands and never replaced; a symbolic link
// is followed. Returns "" or "cannot write PATH: why (error N)".
std::string write_output_file(
    const std::string& path,
    const std::function<std::string(const std::string& write_path)>& write);

}  // namespace pelomir
