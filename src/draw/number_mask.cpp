// SPDX-License-Identifier: GPL-2.0-or-later
// The free number format and the number masks. Both round on the value's
// shortest decimal digits rather than on its binary form, so that 3.125 with
// two decimals gives 3.13 and 66.666... gives 66.67, as a reader expects.
#include "draw/number_mask.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "machine/fatal_error.h"

namespace pelomir {

namespace {

// The free format writes at most this many significant digits and keeps
// a plain decimal form for values from 1e-7 up to 9999999.
constexpr int free_format_digits = 7;
constexpr int free_format_lowest_point = -6;

// A magnitude as 0.d1d2d3... x 10^point; no trailing zeros, and zero is
// the empty digit string.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal decimal_of(double magnitude) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific);
  if (result.ec != std::errc{}) {
    fatal_error(error_illegal_function_call, "number cannot be written");
  }
  const std::string_view written(text, result.ptr - text);
  const std::size_t e = written.find('e');
  Decimal decimal;
  for (const char c : written.substr(0, e)) {
    if (c != '.') {
      decimal.digits.push_back(c);
    }
  }
  decimal.point = std::atoi(std::string(written.substr(e + 1)).c_str()) + 1;
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
  if (decimal.digits.empty()) {
    decimal.point = 0;
  }
  return decimal;
}

// Keeps the first `keep` digits, rounding half up on the digit after them.
// `keep` may be zero or negative when the value lies below the last kept
// place.
Decimal round_half_up(Decimal decimal, int keep) {
  if (keep >= static_cast<int>(decimal.digits.size())) {
    return decimal;
  }
  if (keep < 0) {
    return Decimal{};
  }
  const bool up = decimal.digits[keep] >= '5';
  decimal.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && decimal.digits[i] == '9') {
      decimal.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++decimal.digits[i];
    } else {
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.point;
    }
  }
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
  if (decimal.digits.empty()) {
    decimal.point = 0;
  }
  return decimal;
}

// The digit at place `index` (0 = first digit after 0.), zero outside.
char digit_at(const Decimal& decimal, int index) {
  if (index < 0 || index >= static_cast<int>(decimal.digits.size())) {
    return '0';
  }
  return decimal.digits[index];
}

// The digits before the point, without leading zeros ("" below 1).
std::string integer_digits(const Decimal& decimal) {
  std::string digits;
  for (int i = 0; i < decimal.point; ++i) {
    digits.push_back(digit_at(decimal, i));
  }
  return digits;
}

// Exactly `count` digits after the point.
std::string fraction_digits(const Decimal& decimal, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    digits.push_back(digit_at(decimal, decimal.point + i));
  }
  return digits;
}

void require_finite(double value) {
  if (!std::isfinite(value)) {
    fatal_error(error_illegal_function_call, "number is not finite");
  }
}

// The significant digits of a free-format value in exponent form:
// 1.234568E+07, 1E-08.
std::string exponent_form(const Decimal& decimal) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) {
    text += '.';
    text += decimal.digits.substr(1);
  }
  const int exponent = decimal.point - 1;
  text += exponent < 0 ? "E-" : "E+";
  const std::string exponent_digits = std::to_string(std::abs(exponent));
  if (exponent_digits.size() < 2) {
    text += '0';
  }
  return text + exponent_digits;
}

// Where the fields of a mask are and what they hold.
enum class FieldKind { Numeric, Text };

struct MaskField {
  FieldKind kind = FieldKind::Numeric;
  std::size_t length = 0;
  int integer_places = 0;
  int decimal_places = 0;
  bool has_point = false;
};

// A numeric field is a run of "#" holding at most one "."; a "." counts
// only with a "#" after it, so a full stop after a field stays literal.
bool field_starts_at(std::string_view mask, std::size_t at) {
  const char c = mask[at];
  if (c == '#' || c == '!') {
    return true;
  }
  return c == '.' && at + 1 < mask.size() && mask[at + 1] == '#';
}

MaskField field_at(std::string_view mask, std::size_t at) {
  MaskField field;
  if (mask[at] == '!') {
    field.kind = FieldKind::Text;
    field.length = 1;
    return field;
  }
  std::size_t i = at;
  while (i < mask.size()) {
    if (mask[i] == '#') {
      if (field.has_point) {
        ++field.decimal_places;
      } else {
        ++field.integer_places;
      }
    } else if (mask[i] == '.' && !field.has_point && i + 1 < mask.size() &&
               mask[i + 1] == '#') {
      field.has_point = true;
    } else {
      break;
    }
    ++i;
  }
  field.length = i - at;
  return field;
}

bool mask_has_field(std::string_view mask) {
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (field_starts_at(mask, i)) {
      return true;
    }
  }
  return false;
}

std::string format_item(const MaskField& field, const FormatItem& item) {
  if (field.kind == FieldKind::Text) {
    if (!item.is_text) {
      fatal_error(error_illegal_function_call,
                  "number given to a text field of a mask");
    }
    return item.text.substr(0, 1);
  }
  if (item.is_text) {
    fatal_error(error_illegal_function_call,
                "text given to a number field of a mask");
  }
  return format_numeric_field(item.number, field.integer_places,
                              field.decimal_places, field.has_point);
}

}  // namespace

std::string format_number(double value) {
  require_finite(value);
  const Decimal decimal =
      round_half_up(decimal_of(std::fabs(value)), free_format_digits);
  std::string text(1, value < 0 && !decimal.digits.empty() ? '-' : ' ');
  if (decimal.digits.empty()) {
    text += '0';
  } else if (decimal.point > free_format_digits ||
             decimal.point < free_format_lowest_point) {
    text += exponent_form(decimal);
  } else {
    text += integer_digits(decimal);
    const int decimals =
        static_cast<int>(decimal.digits.size()) - decimal.point;
    if (decimals > 0) {
      text += '.';
      text += fraction_digits(decimal, decimals);
    }
  }
  return text + ' ';
}

std::string format_numeric_field(double value, int integer_places,
                                 int decimal_places, bool has_point) {
  require_finite(value);
  const int decimals = has_point ? decimal_places : 0;
  const Decimal exact = decimal_of(std::fabs(value));
  const Decimal decimal = round_half_up(exact, exact.point + decimals);
  // A value that rounds to zero shows no sign.
  const bool negative = value < 0 && !decimal.digits.empty();
  std::string number = integer_digits(decimal);
  // Below 1 a "0" stands before the point, unless the only integer place
  // is taken by the sign.
  if (number.empty() && integer_places > (negative ? 1 : 0)) {
    number.push_back('0');
  }
  if (negative) {
    number.insert(number.begin(), '-');
  }
  const int free_places = integer_places - static_cast<int>(number.size());
  std::string text(free_places < 0 ? 1 : free_places,
                   free_places < 0 ? '%' : ' ');
  text += number;
  if (has_point) {
    text += '.';
    text += fraction_digits(decimal, decimals);
  }
  return text;
}

std::vector<std::string> format_masked(std::string_view mask,
                                       std::span<const FormatItem> items) {
  std::vector<std::string> pieces;
  if (items.empty()) {
    return pieces;
  }
  if (!mask_has_field(mask)) {
    fatal_error(error_illegal_function_call, "mask without a field");
  }
  std::size_t at = 0;
  for (const FormatItem& item : items) {
    std::string piece;
    while (!field_starts_at(mask, at)) {
      piece += mask[at];
      ++at;
    }
    const MaskField field = field_at(mask, at);
    piece += format_item(field, item);
    at += field.length;
    while (at < mask.size() && !field_starts_at(mask, at)) {
      piece += mask[at];
      ++at;
    }
    if (at == mask.size()) {
      at = 0;
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace pelomir
