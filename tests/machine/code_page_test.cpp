// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/code_page.h"

#include <gtest/gtest.h>

namespace pelomir {
namespace {

// Checks the CP852 table in both directions and the UTF-8 conversions, well-formed and malformed;
// each row goes from character to byte and back, so an error either way shows.
TEST(CodePage, SloveneLettersHaveTheirBytes) {
  struct Case {
    char32_t character;
    std::uint8_t byte;
  };
  const Case cases[] = {{U'č', 0x9F}, {U'Č', 0xAC}, {U'š', 0xE7},
                        {U'Š', 0xE6}, {U'ž', 0xA7}, {U'Ž', 0xA6},
                        {U'ć', 0x86}, {U'Ć', 0x8F}, {U'a', 'a'}};
  for (const Case& c : cases) {
    EXPECT_EQ(cp852_from_unicode(c.character), c.byte);
    EXPECT_EQ(cp852_to_unicode(c.byte), c.character);
  }
  EXPECT_FALSE(cp852_from_unicode(U'€').has_value());
}

TEST(CodePage, Utf8RoundTripAndMalformedInput) {
  EXPECT_EQ(utf8_decode("a\xC4\x8D"), U"ač");
  EXPECT_EQ(cp852_to_utf8(std::string("\xAC", 1)), "\xC4\x8C");
  // A lone continuation byte, a cut sequence and an overlong form.
  EXPECT_EQ(utf8_decode("\x80"), U"\uFFFD");
  EXPECT_EQ(utf8_decode("\xC4"), U"\uFFFD");
  // C0 can never begin a valid sequence, so it and the AF after it are replaced one by one.
  EXPECT_EQ(utf8_decode("\xC0\xAF"), U"\uFFFD\uFFFD");
}

}  // namespace
}  // namespace pelomir
