// SPDX-License-Identifier: GPL-2.0-or-later
// Filling in a message: the values where the format puts them, in the
// order a translation may choose, and a message longer than any buffer.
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
}

}  // namespace
}  // namespace pelomir
