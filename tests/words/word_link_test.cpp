// SPDX-License-Identifier: GPL-2.0-or-later
// The link code of a word: codes worked out by hand for known words, the
// round trip with Č Š Ž and blanks, damaged codes (every kind of damage to
// the code of every built-in word) and refused words, and the same through
// the C-callable functions the page calls.
#include "words/word_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_link_c.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

// The UTF-8 capitals in the link code, worked out by hand.
TEST(WordLinkCode, IsTheCapitalsInTheLinkCode) {
  struct Case {
    std::string word;
    std::string code;
  };
  const Case cases[] = {
      {"zIRAFA", "n-cTCBscG98"},          // Ž is C5 BD: two bytes
      {"PITNA VODA", "ChMOFBt6DBUeG1U"},  // ten bytes and the check
      {"csz", "ntaf-p_nXw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word_link_code(c.word), c.code) << c.word;
    const GivenWord back = word_from_link_code(c.code);
    EXPECT_EQ(back.refusal, WordRefusal::none) << c.code;
    EXPECT_EQ(back.word, c.word) << c.code;
  }
}

// The damage a link meets on its way: cut at the end of a line, one
// character changed, one more typed after it. None of it may play another
// word, for any word of the built-in list.
TEST(WordLinkCode, ADamagedCodeOfAnyBuiltInWordIsRefused) {
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (const std::string_view word : builtin_words()) {
    const std::string code = word_link_code(word);
    ASSERT_EQ(word_from_link_code(code).word, word);
    const auto refused = [&](const std::string& damaged) {
      EXPECT_EQ(word_from_link_code(damaged).refusal,
                WordRefusal::not_link_code)
          << word << ": " << code << " as " << damaged;
    };
    for (std::size_t cut = 1; cut <= 3; ++cut) {
      refused(code.substr(0, code.size() - cut));
    }
    for (std::size_t at = 0; at < code.size(); ++at) {
      for (const char other : alphabet) {
        if (other != code[at]) {
          std::string changed = code;
          changed[at] = other;
          refused(changed);
        }
      }
    }
    for (const char added : alphabet) {
      refused(code + added);
    }
  }
}

TEST(WordLinkCode, EveryKindOfWordComesBackAsItWent) {
  for (const std::string& word : std::vector<std::string>{
           "KRT", "cIR", "sKRAT", "zELEZNA CESTA", "POTUJOcA KNJIzNICA",
           " A B ", "csz csz", "A_B", std::string(39, 'z'),
           std::string(39, 'W'), std::string("VOL") + std::string(36, ' ')}) {
    const std::string code = word_link_code(word);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"
                                     "opqrstuvwxyz0123456789-_"),
              std::string::npos)
        << code;
    const GivenWord back = word_from_link_code(code);
    EXPECT_EQ(back.refusal, WordRefusal::none) << word;
    EXPECT_EQ(back.word, word) << code;
  }
}

TEST(WordLinkCode, DamagedCodesAndRefusedWordsAreRefused) {
  struct Case {
    std::string code;
    WordRefusal refusal;
  };
  const Case cases[] = {
      {"n-cTCBscG98=", WordRefusal::not_link_code},  // padding
      {"n-cTCBscGw", WordRefusal::not_link_code},    // the old code, no check
      {"GxgZ", WordRefusal::not_link_code},          // "ABC" without a check
      {"", WordRefusal::not_link_code},              // no check byte
      // Made by hand from words the game does not take, with their checks.
      {"bWhp5w", WordRefusal::character},  // "723"
      {"GxgZCA", WordRefusal::none},       // "ABC"
      {"Gxjd", WordRefusal::too_short},    // "AB"
      {"Wg", WordRefusal::too_short},      // no bytes at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word_from_link_code(c.code).refusal, c.refusal) << c.code;
  }
  // The encoder takes any word; the decoder counts its characters.
  EXPECT_EQ(word_from_link_code(word_link_code(std::string(40, 'A'))).refusal,
            WordRefusal::too_long);
}

TEST(WordLinkC, GivesTheSameAsTheGame) {
  char buffer[128];
  ASSERT_EQ(pelomir_word_link_code("žirafa", buffer, sizeof buffer),
            PELOMIR_WORD_OK);
  EXPECT_STREQ(buffer, "n-cTCBscG98");
  ASSERT_EQ(pelomir_word_from_link_code(buffer, buffer, sizeof buffer),
            PELOMIR_WORD_OK);
  EXPECT_STREQ(buffer, "ŽIRAFA");
  EXPECT_EQ(pelomir_check_word("ŽIRAFA"), PELOMIR_WORD_OK);

  EXPECT_EQ(pelomir_check_word("12"), PELOMIR_WORD_CHARACTER);
  EXPECT_EQ(pelomir_check_word("ab"), PELOMIR_WORD_TOO_SHORT);
  EXPECT_EQ(pelomir_check_word(std::string(40, 'a').c_str()),
            PELOMIR_WORD_TOO_LONG);
  EXPECT_EQ(pelomir_check_word("   "), PELOMIR_WORD_NO_LETTER);
  EXPECT_EQ(pelomir_check_word("ab\xFF"), PELOMIR_WORD_NOT_UTF8);
  EXPECT_EQ(pelomir_check_word(nullptr), PELOMIR_WORD_TOO_SHORT);
  EXPECT_EQ(pelomir_word_link_code("ab", buffer, sizeof buffer),
            PELOMIR_WORD_TOO_SHORT);
  EXPECT_EQ(pelomir_word_from_link_code("n-cTCBscGw", buffer, sizeof buffer),
            PELOMIR_WORD_NOT_LINK_CODE);
  EXPECT_EQ(pelomir_word_from_link_code(nullptr, buffer, sizeof buffer),
            PELOMIR_WORD_NOT_LINK_CODE);
}

// A buffer one byte too small gets nothing, not a cut word.
TEST(WordLinkC, BufferTooSmallIsToldAndLeftAlone) {
  char code[12];  // "n-cTCBscG98" and its NUL
  std::memset(code, '*', sizeof code);
  EXPECT_EQ(pelomir_word_link_code("žirafa", code, 11), PELOMIR_WORD_NO_ROOM);
  EXPECT_EQ(code[0], '*');
  EXPECT_EQ(pelomir_word_link_code("žirafa", code, 12), PELOMIR_WORD_OK);
  EXPECT_STREQ(code, "n-cTCBscG98");

  char word[8];  // "ŽIRAFA" is 7 bytes and its NUL
  std::memset(word, '*', sizeof word);
  EXPECT_EQ(pelomir_word_from_link_code(code, word, 7), PELOMIR_WORD_NO_ROOM);
  EXPECT_EQ(word[0], '*');
  EXPECT_EQ(pelomir_word_from_link_code(code, word, 8), PELOMIR_WORD_OK);
  EXPECT_STREQ(word, "ŽIRAFA");
  EXPECT_EQ(pelomir_word_link_code("žirafa", nullptr, 0), PELOMIR_WORD_NO_ROOM);
}

}  // namespace
}  // namespace pelomir
