// SPDX-License-Identifier: GPL-2.0-or-later
// A word given at start against the own-word field's rules: what each
// typed character becomes, the words taken and their letter code, and
// every kind of refusal with the character or length it names.
#include "words/given_word.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "words/word_list.h"

namespace pelomir {
namespace {

// One key of the own-word field, as a byte of code page 852.
TEST(OwnWordCharacter, TakesWhatTheLetterPromptCanGiveBack) {
  struct Case {
    char typed;
    std::optional<char> letter;
  };
  const Case cases[] = {
      {'a', 'A'},
      {'Z', 'Z'},
      {' ', ' '},
      // c, s, z typed small are the plain capitals, not the caron letters.
      {'c', 'C'},
      {'s', 'S'},
      {'z', 'Z'},
      // The 7-bit national variant and code page 852.
      {'^', 'c'},
      {'{', 's'},
      {'@', 'z'},
      {']', 'c'},
      {'\x9F', 'c'},
      {'\xE6', 's'},
      {'\xA6', 'z'},
      {'\x86', 'c'},
      // Signs of code 64 and up that the letter prompt gives back.
      {'_', '_'},
      {'\\', '\\'},
      // Digits, signs below 64, control keys, other national letters.
      {'1', std::nullopt},
      {'!', std::nullopt},
      {'-', std::nullopt},
      {'?', std::nullopt},
      {'\t', std::nullopt},
      {'\0', std::nullopt},
      {'\x84', std::nullopt},
      {'\xD0', std::nullopt},
      {'\x7F', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(own_word_character(c.typed), c.letter)
        << "byte " << static_cast<int>(static_cast<unsigned char>(c.typed));
  }
}

TEST(GivenWord, TakesLettersCaronsAndBlanksInEverySpelling) {
  struct Case {
    std::string typed;
    std::string word;
  };
  const Case cases[] = {
      {"žirafa", "zIRAFA"},
      {"ŽIRAFA", "zIRAFA"},
      {"čšž", "csz"},
      {"ĆAO", "cAO"},
      {"ćao", "cAO"},
      {"^RKA", "cRKA"},
      {"[KRAT", "sKRAT"},
      {"cesta", "CESTA"},
      {"pitna voda", "PITNA VODA"},
      // Blanks stay where they were typed, as in the own-word field.
      {" KRT", " KRT"},
      {"KRT  ", "KRT  "},
      {"krt", "KRT"},
      {std::string(39, 'a'), std::string(39, 'A')},
      // Characters are counted in the letter code: 39 Ž are 78 bytes.
      {[] {
         std::string w;
         for (int i = 0; i < 39; ++i) {
           w += "Ž";
         }
         return w;
       }(),
       std::string(39, 'z')},
  };
  for (const Case& c : cases) {
    const GivenWord given = read_given_word(c.typed);
    EXPECT_EQ(given.refusal, WordRefusal::none) << c.typed;
    EXPECT_EQ(given.word, c.word) << c.typed;
    EXPECT_EQ(given.length, c.word.size()) << c.typed;
  }
}

TEST(GivenWord, RefusesWithTheReason) {
  struct Case {
    std::string typed;
    WordRefusal refusal;
    std::string character;  // for WordRefusal::character
    std::size_t length;     // for too_short and too_long
  };
  std::string forty_carons;
  for (int i = 0; i < 40; ++i) {
    forty_carons += "š";
  }
  const Case cases[] = {
      {"12", WordRefusal::character, "1", 0},
      {"KRT7", WordRefusal::character, "7", 0},
      {"a!b", WordRefusal::character, "!", 0},
      {"pitna-voda", WordRefusal::character, "-", 0},
      {"a\tbc", WordRefusal::character, "\t", 0},
      {"đak", WordRefusal::character, "đ", 0},
      {"KRT€", WordRefusal::character, "€", 0},
      {"", WordRefusal::too_short, "", 0},
      {"ab", WordRefusal::too_short, "", 2},
      {"čž", WordRefusal::too_short, "", 2},
      {std::string(40, 'a'), WordRefusal::too_long, "", 40},
      {forty_carons, WordRefusal::too_long, "", 40},
      {"   ", WordRefusal::no_letter, "", 3},
      {"ab\xFF", WordRefusal::not_utf8, "", 0},
      {"abc\xC5", WordRefusal::not_utf8, "", 0},  // cut off after one byte
      {"\xC0\xAF"
       "abc",
       WordRefusal::not_utf8, "", 0},  // an overlong slash
  };
  for (const Case& c : cases) {
    const GivenWord given = read_given_word(c.typed);
    EXPECT_EQ(given.refusal, c.refusal) << c.typed;
    EXPECT_EQ(given.word, "") << c.typed;
    EXPECT_EQ(given.refused_character, c.character) << c.typed;
    if (c.refusal == WordRefusal::too_short ||
        c.refusal == WordRefusal::too_long) {
      EXPECT_EQ(given.length, c.length) << c.typed;
    }
  }
}

TEST(GivenWord, CapitalsReadBackAsTheSameWord) {
  for (const std::string word :
       {"zIRAFA", "csz", "PITNA VODA", " KRT ", "A_B", "CESTA"}) {
    const std::string capitals = word_in_capitals(word);
    EXPECT_EQ(read_given_word(capitals).word, word) << capitals;
  }
  EXPECT_EQ(word_in_capitals("zIRAFA"), "ŽIRAFA");
  EXPECT_EQ(word_in_capitals("cRNA sKATLA"), "ČRNA ŠKATLA");
}

}  // namespace
}  // namespace pelomir
