// SPDX-License-Identifier: GPL-2.0-or-later
// The link code's three layers: the check byte (CRC-8, polynomial 0x07,
// initial value 0, no reflection, no final XOR), the XOR that blurs every
// byte, and base64url (RFC 4648, section 5) without padding. The decoder
// takes only what the encoder writes: no padding, no other alphabet, no
// length or last character that no byte string encodes to.
#include "words/link_code.h"

#include <array>
#include <cstdint>

namespace pelomir {
namespace {

constexpr std::uint8_t blur = 0x5A;
constexpr std::uint8_t check_polynomial = 0x07;
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::int8_t not_in_alphabet = -1;

const std::array<std::int8_t, 256>& digit_values() {
  static const std::array<std::int8_t, 256> values = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(not_in_alphabet);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
      table[static_cast<std::uint8_t>(alphabet[i])] =
          static_cast<std::int8_t>(i);
    }
    return table;
  }();
  return values;
}

std::uint8_t check_byte(std::string_view bytes) {
  std::uint8_t crc = 0;
  for (const char byte : bytes) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80) != 0
                ? static_cast<std::uint8_t>((crc << 1) ^ check_polynomial)
                : static_cast<std::uint8_t>(crc << 1);
    }
  }
  return crc;
}

std::string base64url(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char byte : bytes) {
    bits = (bits << 8) | static_cast<std::uint8_t>(byte);
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += alphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) {
    text += alphabet[(bits << (6 - held)) & 0x3F];
  }
  return text;
}

std::optional<std::string> from_base64url(std::string_view text) {
  // One character alone holds 6 bits: no byte ends there.
  if (text.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char character : text) {
    const std::int8_t value =
        digit_values()[static_cast<std::uint8_t>(character)];
    if (value == not_in_alphabet) {
      return std::nullopt;
    }
    bits = ((bits << 6) | static_cast<std::uint32_t>(value)) & 0xFFFF;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  // The bits past the last byte are zero in what the encoder writes; a
  // code with others there is a copy gone wrong.
  if ((bits & ((1U << held) - 1)) != 0) {
    return std::nullopt;
  }
  return bytes;
}

void blur_bytes(std::string& bytes) {
  for (char& byte : bytes) {
    byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ blur);
  }
}

}  // namespace

std::string encode_link_code(std::string_view bytes) {
  std::string checked(bytes);
  checked += static_cast<char>(check_byte(bytes));
  blur_bytes(checked);
  return base64url(checked);
}

std::optional<std::string> decode_link_code(std::string_view code) {
  std::optional<std::string> bytes = from_base64url(code);
  if (!bytes || bytes->empty()) {
    return std::nullopt;
  }
  blur_bytes(*bytes);
  const auto check = static_cast<std::uint8_t>(bytes->back());
  bytes->pop_back();
  if (check_byte(*bytes) != check) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace pelomir
