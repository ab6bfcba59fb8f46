// SPDX-License-Identifier: GPL-2.0-or-later
// Shortest round-trip digits by trying each precision: printf's "%.*e"
// rounds correctly, so the first precision whose text reads back as the
// value gives the shortest digits, and of those the nearest to it.
#include "platform/web/shortest_double.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pelomir {
namespace {

constexpr int most_digits_after_point = 16;  // 17 significant digits

}  // namespace

char* shortest_scientific(char* first, char* last, double value) {
  char text[40];
  int length = 0;
  if (!std::isfinite(value)) {
    length =
        std::snprintf(text, sizeof text, "%s",
                      std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                      : value < 0       ? "-inf"
                                        : "inf");
  } else {
    for (int precision = 0; precision <= most_digits_after_point; ++precision) {
      length = std::snprintf(text, sizeof text, "%.*e", precision, value);
      if (std::strtod(text, nullptr) == value) {
        break;
      }
    }
  }
  if (length < 0 || length > last - first) {
    return nullptr;
  }
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return first + length;
}

}  // namespace pelomir
