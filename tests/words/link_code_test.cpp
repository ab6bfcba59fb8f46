// SPDX-License-Identifier: GPL-2.0-or-later
// The link code: codes worked out by hand, the round trip of any bytes, and
// codes the decoder must refuse: damaged in their base64url, too short, or
// with a check that does not match (an old code without one among them).
#include "words/link_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelomir {
namespace {

// Bytes, their CRC-8, every byte XORed with 0x5A and put in base64url, by
// hand. The CRC-8 of "123456789" is F4, the usual check of this CRC.
TEST(LinkCode, IsTheBlurredBytesAndCheckInBase64url) {
  struct Case {
    std::string bytes;
    std::string code;
  };
  const Case cases[] = {
      {"123456789", "a2hpbm9sbWJjrg"},    // ... F4 ^ 5A = AE
      {"\xC5\xBDIRAFA", "n-cTCBscG98"},   // Ž is C5 BD
      {"PITNA VODA", "ChMOFBt6DBUeG1U"},  // eleven bytes: two left over
      {"\xC4\x8C\xC5\xA0\xC5\xBD", "ntaf-p_nXw"},  // both signs of base64url
      {std::string(1, '\0'), "Wlo"},
      {"\xFF\xFE", "paR5"},  // three bytes: no character left over
      {"", "Wg"},            // the check byte alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_link_code(c.bytes), c.code) << c.code;
    EXPECT_EQ(decode_link_code(c.code), std::optional<std::string>(c.bytes))
        << c.code;
  }
}

TEST(LinkCode, AnyBytesComeBackAsTheyWent) {
  std::string bytes;
  for (int length = 0; length < 70; ++length) {
    EXPECT_EQ(decode_link_code(encode_link_code(bytes)),
              std::optional<std::string>(bytes))
        << length;
    bytes += static_cast<char>(length * 37 + 11);
  }
}

TEST(LinkCode, DamagedCodesAreRefused) {
  const std::string refused[] = {
      "n-cTCBscG98=",  // padding
      "n+cTCBscG98",   // base64, not base64url
      "n/cTCBscG98",
      "n-cT CBscG98",
      "n-cTCBscG98#",
      "n-cTCBscG99",     // bits past the last byte
      "n-cTCBscG98A",    // 4n+1 characters
      "n-cTCBscGw",      // ŽIRAFA in the old code, with no check
      "ChMOFBt6DBUeGw",  // PITNA VODA in the old code
      "ChMOFBt6DBUeG1",  // cut by one character
      "",                // no check byte
      "W",
      "Wh",  // an empty text with a wrong check
  };
  for (const std::string& code : refused) {
    EXPECT_EQ(decode_link_code(code), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace pelomir
