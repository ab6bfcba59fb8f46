// SPDX-License-Identifier: GPL-2.0-or-later
// The shortest decimal form of a double that reads back as the same
// double, in scientific notation ("3.125e+00"), as std::to_chars writes
// it. The web build's standard library (Emscripten 3.1's libc++ 13) has
// no floating-point to_chars; libcxx_compat.h supplies it from this.
#pragma once

#include <cstddef>

namespace pelomir {

// Writes into [first, last); returns the end of what was written, or
// nullptr when it does not fit.
char* shortest_scientific(char* first, char* last, double value);

}  // namespace pelomir
