// SPDX-License-Identifier: GPL-2.0-or-later
// Filling in a message: the values where the format puts them, in the
// order a translation may choose, a message longer than any buffer, and
// the numbers and quotes in it as the messages' language writes them.
#include "machine/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace pelomir {
namespace {

TEST(FormatMessage, PutsTheValuesWhereTheFormatSays) {
  EXPECT_EQ(format_message("%s needs a value", "--dir"), "--dir needs a value");
  EXPECT_EQ(format_message("line %llu: %s", 4294967297ULL, "x"),
            "line 4294967297: x");
  // A translation that turns the sentence round, as it comes from the
  // catalogue (positional numbers are POSIX's, not ISO C++'s, so the
  // compiler is not shown a literal).
  const std::string turned = "%2$s: %1$d";
  EXPECT_EQ(format_message(turned.c_str(), 7, "vrstica"), "vrstica: 7");
  EXPECT_EQ(format_message("%s", ""), "");
  const std::string long_path(10000, 'p');
  EXPECT_EQ(format_message("cannot write %s: %s", long_path.c_str(), "why"),
            "cannot write " + long_path + ": why");
}

// Without a catalogue bound, as in these tests, a message is its English.
TEST(FormatMessage, UntranslatedMessageIsTheEnglish) {
  EXPECT_STREQ(_("no script given"), "no script given");
  EXPECT_STREQ(translate_plural("%lu entry", "%lu entries", 1), "%lu entry");
  EXPECT_STREQ(translate_plural("%lu entry", "%lu entries", 2), "%lu entries");
  EXPECT_STREQ(translate_in_context("digit groups", ","), ",");
  EXPECT_EQ(quoted("Ctrl"), "\"Ctrl\"");
}

// Groups of three from the right, from five digits on (English's comma
// here; the Slovene dot comes from the catalogue, messages_language_test).
TEST(GroupedNumber, FiveDigitsAndMoreInGroupsOfThree) {
  const struct {
    unsigned long long number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {8192, "8192"},
      {10000, "10,000"},
      {86400, "86,400"},
      {100000, "100,000"},
      {4194304, "4,194,304"},
      {18446744073709551615ULL, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grouped_number(c.number), c.text) << c.number;
  }
}

}  // namespace
}  // namespace pelomir
