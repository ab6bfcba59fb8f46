// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers turned into text: the free number format of print_number and the
// masks of print_formatted, as pure functions from values to strings. The
// screen side (cursor, fit rule, cells) is draw/text.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelomir {

// An item for a mask: a number for a "#" field, a text for a "!" field.
// Converts from the game's counters, from reals and from texts.
struct FormatItem {
  FormatItem(int value) : number(value) {}
  FormatItem(double value) : number(value) {}
  FormatItem(const char* value) : text(value), is_text(true) {}
  FormatItem(std::string_view value) : text(value), is_text(true) {}
  FormatItem(std::string value) : text(std::move(value)), is_text(true) {}

  double number = 0.0;
  std::string text;
  bool is_text = false;
};

// The free number format: sign place, at most 7 significant digits, one
// blank (5 -> " 5 ", -0.5 -> "-.5 ", 12345678 -> " 1.234568E+07 ").
std::string format_number(double value);

// One numeric field: `integer_places` "#" before the point, and when
// `has_point` the point and `decimal_places` "#" after it. Halves round up
// on the value's decimal digits; integer digits that do not fit widen the
// field behind a "%".
std::string format_numeric_field(double value, int integer_places,
                                 int decimal_places, bool has_point);

// The pieces print_formatted prints, one per item: the literals up to the
// item's field, the formatted field and the literals after it up to the
// next field. A mask without a field, a text for a "#" field or a number
// for a "!" field is a programming error (error 5).
std::vector<std::string> format_masked(std::string_view mask,
                                       std::span<const FormatItem> items);

}  // namespace pelomir
