// SPDX-License-Identifier: GPL-2.0-or-later
// The letter code: the caron letters of both national spellings, the
// capitals conversion of typed keys, and which words can be finished.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "words/word_list.h"

namespace pelomir {
namespace {

std::string byte_text(int byte) {
  return std::string(1, static_cast<char>(byte));
}

TEST(NormaliseLetters, FoldsOnlyTheSixteenCaronSpellings) {
  const std::string from =
      "{~`}[^@]"
      "\x9F\xE7\xA7\xAC\xE6\xA6\x8F\x86";
  const std::string to = "sczcsczccszcszcc";
  EXPECT_EQ(normalise_letters(from), to);
  for (int byte = 0; byte < 256; ++byte) {
    if (from.find(static_cast<char>(byte)) == std::string::npos) {
      EXPECT_EQ(normalise_letters(byte_text(byte)), byte_text(byte)) << byte;
    }
  }
  // Case stays, and the signs for the two D letters are left alone.
  EXPECT_EQ(normalise_letters("hisa \\|"), "hisa \\|");
}

TEST(KeyboardCapitals, RaisesSmallLettersOfBothAlphabets) {
  EXPECT_EQ(keyboard_capitals("abcxyz"), "ABCXYZ");
  EXPECT_EQ(keyboard_capitals("\x84\x94\x81\x82\xA4\x86\x87"),
            "\x8E\x99\x9A\x90\xA5\x8F\x80");
  EXPECT_EQ(keyboard_capitals("AZ09{^\x9F\xE7"), "AZ09{^\x9F\xE7");
}

// Exactly the characters some typed byte turns into at the letter prompt.
TEST(GuessableLetters, AreWhatTheLetterPromptCanReturn) {
  std::set<int> returnable;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string letter =
        normalise_letters(keyboard_capitals(byte_text(byte)));
    const int code = static_cast<unsigned char>(letter[0]);
    if (code >= 33 && code <= 124) {
      returnable.insert(code);
    }
  }
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(is_guessable_letter(static_cast<char>(code)),
              returnable.count(code) == 1)
        << code;
  }
  EXPECT_TRUE(is_guessable_letter('s'));
  EXPECT_FALSE(is_guessable_letter('h'));
  EXPECT_FALSE(is_guessable_letter(' '));
}

TEST(DrawableWords, NeedALetterAndNothingUntypeable) {
  struct Case {
    std::string word;
    bool drawable;
  };
  const Case cases[] = {
      {"KRT", true},   {"PITNA VODA", true}, {" A ", true},    {"R2-D2", true},
      {"sKRAT", true}, {"\\|", true},        {"", false},      {"   ", false},
      {"HIsA", true},  {"hisa", false},      {"A\tB", false},  {"A\xFF", false},
      {"A}", false},   {"A[", false},        {"A\x01", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_drawable_word(c.word), c.drawable) << c.word;
  }
}

}  // namespace
}  // namespace pelomir
