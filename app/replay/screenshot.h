// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots: the screen as an indexed-colour PNG whose pixel values are
// the palette numbers 0 to 15, with the standard palette.
#pragma once

#include <optional>
#include <string>

#include "machine/machine.h"

namespace pelomir {

// Returns an empty string on success, else what went wrong (with the
// error number). A failure removes the file only when this call created
// it; an existing file or device at the path is never removed.
std::string write_screen_png(const Pixels& pixels, const std::string& path);

// Reads back a PNG written by write_screen_png (640x480, indexed).
std::optional<Pixels> read_screen_png(const std::string& path);

}  // namespace pelomir
