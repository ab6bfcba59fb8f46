// SPDX-License-Identifier: GPL-2.0-or-later
// The code that carries bytes in a link to the page: the bytes and one
// check byte, each blurred, in base64url. A link cut short, lengthened or
// changed in one character is refused, not read as other bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelomir {

// bytes -> code: bytes, then CRC-8 (poly 0x07, init 0) of bytes, each byte
// XOR 0x5A, base64url no padding
std::string encode_link_code(std::string_view bytes);

// code -> bytes, or nullopt when it is not base64url, too short, or its
// check does not match
std::optional<std::string> decode_link_code(std::string_view code);

}  // namespace pelomir
