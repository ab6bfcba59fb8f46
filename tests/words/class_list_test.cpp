// SPDX-License-Identifier: GPL-2.0-or-later
// A class's list: what a teacher types becomes a list with each refusal
// named, the list's code comes back as the same list, and a code damaged
// as links are damaged (cut, changed, lengthened) or not made here is
// refused.
#include "words/class_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "words/class_list_c.h"
#include "words/link_code.h"

namespace pelomir {
namespace {

// The 64 digits of base64url, so appending each of them in turn covers every character a
// lengthened code could gain and still look like a code.
const std::string alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

ClassList list_of(std::string title, std::vector<std::string> words) {
  return ClassList{std::move(title), std::move(words)};
}

// Words are in the letter code, where small c, s and z stand for Č, Š and Ž, while titles are
// plain UTF-8. Every list must keep the dialog's limits, since the tests expect its code to be
// accepted.
std::vector<ClassList> sample_lists() {
  // Sixty words are exactly the most a list may hold. The two last letters count in base 26, from
  // BESAA to BESCH (59 is 2 * 26 + 7), so no word comes twice.
  std::vector<std::string> sixty;
  for (int i = 0; i < 60; ++i) {
    sixty.push_back(std::string("BES") + static_cast<char>('A' + i / 26) +
                    static_cast<char>('A' + i % 26));
  }
  return {
      list_of("\xC5\xBDivali", {"MAcKA", "PES", "zABA"}),
      list_of("Branje 3. b", {"sOLSKI ZVEZEK", "cRKA"}),
      list_of("A", {"OKO"}),
      list_of("\xC4\x8C\xC5\xA0\xC5\xBD \xE2\x80\x93 t\xC4\x8Dk",
              {"cMRLJ zVIzGA", "sKRAT"}),
      list_of("Dolga", sixty),
  };
}

TEST(ClassList, TheCodeBringsBackTheSameList) {
  for (const ClassList& list : sample_lists()) {
    const std::string code = class_list_code(list);
    const std::optional<ClassList> back = class_list_from_code(code);
    ASSERT_TRUE(back.has_value()) << list.title;
    EXPECT_EQ(back->title, list.title);
    EXPECT_EQ(back->words, list.words) << list.title;
    // As the page hands it over: the whole link, or the fragment alone.
    EXPECT_TRUE(class_list_from_code("https://x.example/igra/#seznam=" + code));
    EXPECT_TRUE(class_list_from_code("seznam=" + code));
  }
}

TEST(ClassList, TheTextIsTheTitleAndTheWordsInCapitals) {
  // Only the words are turned from letter code to UTF-8 capitals, the small c becoming C4 8C; the
  // title stays as typed. No newline follows the last word.
  EXPECT_EQ(class_list_text(list_of("\xC5\xBDivali", {"MAcKA", "PES"})),
            "\xC5\xBDivali\nMA\xC4\x8CKA\nPES");
  EXPECT_EQ(class_list_code(list_of("T", {"OKO"})), encode_link_code("T\nOKO"));
}

TEST(ClassList, EveryDamagedCodeIsRefused) {
  for (const ClassList& list : sample_lists()) {
    const std::string code = class_list_code(list);
    // The check is the last byte, and even the last character alone carries some of its bits, so
    // each cut destroys it.
    for (std::size_t cut = 1; cut <= 3; ++cut) {
      EXPECT_FALSE(class_list_from_code(code.substr(0, code.size() - cut)))
          << list.title << " cut by " << cut;
    }
    // One character carries six bits, and a CRC-8 catches any changed run of up to eight. In the
    // last character the change may instead fall on the unused bits, which must be zero.
    for (std::size_t at = 0; at < code.size(); ++at) {
      std::string changed = code;
      // An A becomes B and anything else becomes A, so the code really differs at each place.
      changed[at] = changed[at] == 'A' ? 'B' : 'A';
      EXPECT_FALSE(class_list_from_code(changed))
          << list.title << " changed at " << at;
    }
    // A code of 4n characters becomes 4n+1, which no bytes give. Otherwise the old check turns
    // into data, and the CRC over data and its own check is 0, sent as 5A. That byte would have to
    // begin with the bits 01, but the zero bits left over in the old last character begin it with
    // 00.
    for (const char added : alphabet) {
      EXPECT_FALSE(class_list_from_code(code + added))
          << list.title << " with " << added;
    }
  }
}

// Texts that pass the link's check but are no list the dialog makes.
TEST(ClassList, ACodeOfAnotherTextIsRefused) {
  const std::string refused[] = {
      "",                  // nothing
      "Naslov",            // a title alone
      "Naslov\n",          // and an empty line
      "\nPES",             // no title
      "Naslov\npes",       // not in capitals
      "Naslov\nPES\nPES",  // a word twice
      "Naslov\nPE5",       // a digit
      "Naslov\nAB",        // too short
      "Naslov\n PES",      // blanks the dialog trims
      "Naslov\r\nPES",     // a CR in the title
      "Na\x01"
      "slov\nPES",                        // a control character
      "Naslov\nPES\n",                    // an empty last line
      "Naslov\n\xC5\nPES",                // broken UTF-8
      "Naslov\n" + std::string(40, 'A'),  // too long a word
  };
  // Encoding each text here gives it a matching check, so only the list's own rules can refuse it.
  for (const std::string& text : refused) {
    EXPECT_FALSE(class_list_from_code(encode_link_code(text))) << text;
  }
  // Sixty-one different, well-formed words, BESAA to BESCI, so nothing but the count is wrong.
  std::string many = "Naslov";
  for (int i = 0; i < 61; ++i) {
    many += "\nBES" + std::string(1, static_cast<char>('A' + i / 26)) +
            static_cast<char>('A' + i % 26);
  }
  EXPECT_FALSE(class_list_from_code(encode_link_code(many)));
}

TEST(ClassList, EachRefusedLineIsNamed) {
  const ListDraft draft = read_class_list(
      "  \xC5\xBDivali  ", "ma\xC4\x8Dka\r\n\n  pes \nmi5a\nab\npes\n" +
                               std::string(40, 'a') +
                               "\n   \n\xC5\xBE"
                               "aba");
  EXPECT_EQ(draft.title_problem, ListTitleProblem::none);
  EXPECT_EQ(draft.list.title, "\xC5\xBDivali");
  EXPECT_EQ(draft.list.words,
            (std::vector<std::string>{"MAcKA", "PES", "zABA"}));
  struct Expected {
    std::size_t line;
    ListLineProblem problem;
    WordRefusal word;
  };
  const Expected expected[] = {
      {4, ListLineProblem::word, WordRefusal::character},
      {5, ListLineProblem::word, WordRefusal::too_short},
      {6, ListLineProblem::twice, WordRefusal::none},
      {7, ListLineProblem::word, WordRefusal::too_long},
  };
  // The sizes must agree before the loop uses one index for both arrays.
  ASSERT_EQ(draft.refusals.size(), std::size(expected));
  for (std::size_t i = 0; i < draft.refusals.size(); ++i) {
    EXPECT_EQ(draft.refusals[i].line, expected[i].line) << i;
    EXPECT_EQ(draft.refusals[i].problem, expected[i].problem) << i;
    EXPECT_EQ(draft.refusals[i].word.refusal, expected[i].word) << i;
  }
  // The refused line is kept as typed, not in capitals, so it can be shown back to the teacher.
  EXPECT_EQ(draft.refusals[0].text, "mi5a");
  EXPECT_EQ(draft.refusals[0].word.refused_character, "5");
}

TEST(ClassList, TheLimitsKeepTheLinkShort) {
  std::string lines;
  for (int i = 0; i < 70; ++i) {
    lines += "BES" + std::string(1, static_cast<char>('A' + i / 26)) +
             static_cast<char>('A' + i % 26) + "\n";
  }
  const ListDraft many = read_class_list("T", lines);
  EXPECT_EQ(many.list.words.size(), class_list_word_limit);
  ASSERT_EQ(many.refusals.size(), 10u);
  EXPECT_EQ(many.refusals.front().problem, ListLineProblem::too_many_words);
  EXPECT_EQ(many.refusals.front().line, 61u);

  // Long phrases reach the byte limit first.
  std::string long_lines;
  // Each line is 30 letters, a blank and three more, 34 bytes and within the word length. All
  // thirty with the title would make 1 + 30 * 35 = 1051 bytes. The letter before KO changes after
  // 26 lines, so the repeated first letters do not make a word twice.
  for (int i = 0; i < 30; ++i) {
    long_lines += std::string(30, static_cast<char>('A' + i % 26)) + " " +
                  static_cast<char>('A' + i / 26) + "KO\n";
  }
  const ListDraft wide = read_class_list("T", long_lines);
  EXPECT_LT(wide.list.words.size(), 30u);
  EXPECT_LE(class_list_text(wide.list).size(), class_list_text_limit);
  ASSERT_FALSE(wide.refusals.empty());
  EXPECT_EQ(wide.refusals.front().problem, ListLineProblem::too_long_list);
  // A list cut short by the byte limit must still give a code that is accepted.
  EXPECT_TRUE(class_list_from_code(class_list_code(wide.list)));
}

TEST(ClassList, ATitleIsNeededAndFits) {
  struct Case {
    std::string title;
    ListTitleProblem problem;
  };
  // Blanks around a title are trimmed before it is judged, so blanks alone count as missing. A tab
  // inside, or half a UTF-8 character, is refused as a character.
  const Case cases[] = {
      {"", ListTitleProblem::missing},
      {"   ", ListTitleProblem::missing},
      {std::string(40, 'x'), ListTitleProblem::none},
      {std::string(41, 'x'), ListTitleProblem::too_long},
      {"a\tb", ListTitleProblem::character},
      {"\xC5", ListTitleProblem::character},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_class_list(c.title, "PES").title_problem, c.problem)
        << c.title;
  }
}

// What the page gets: the code, then each refusal as numbers it names.
TEST(ClassList, ThePageGetsTheCodeAndEachRefusalAsNumbers) {
  char out[512];
  // Refused lines do not spoil the result: one word taken is enough for OK.
  EXPECT_EQ(pelomir_class_list_code("\xC5\xBDivali", "pes\nmi5a\nab\npes", out,
                                    sizeof out),
            PELOMIR_LIST_OK);
  const std::string code = class_list_code(list_of("\xC5\xBDivali", {"PES"}));
  // The fields are line, problem, word refusal and detail. The detail is the character's code for
  // a refused character (53 is the digit 5) and the length for a short word (2 for ab); a repeated
  // word has zeros.
  EXPECT_EQ(std::string(out), code + "\n2\t1\t3\t53\n3\t1\t4\t2\n4\t2\t0\t0");
  EXPECT_EQ(pelomir_class_list_from_code(("#seznam=" + code).c_str(), out,
                                         sizeof out),
            PELOMIR_LIST_OK);
  EXPECT_EQ(std::string(out), "\xC5\xBDivali\nPES");
  EXPECT_EQ(
      pelomir_class_list_from_code(code.substr(1).c_str(), out, sizeof out),
      PELOMIR_LIST_DAMAGED);
  EXPECT_EQ(pelomir_class_list_code("", "pes", out, sizeof out),
            PELOMIR_LIST_NO_TITLE);
  EXPECT_EQ(pelomir_class_list_code("T", "ab", out, sizeof out),
            PELOMIR_LIST_NO_WORD);
  // With no word taken the code's line is empty, but the refusals still follow, so the page can
  // say why.
  EXPECT_EQ(std::string(out), "\n1\t1\t4\t2");
  // Four bytes cannot hold even the code, which takes eight characters for the six bytes of title,
  // newline, word and check.
  EXPECT_EQ(pelomir_class_list_code("T", "pes", out, 4), PELOMIR_LIST_NO_ROOM);
  // Null pointers are read as empty texts, and the missing title is reported before the missing
  // words.
  EXPECT_EQ(pelomir_class_list_code(nullptr, nullptr, out, sizeof out),
            PELOMIR_LIST_NO_TITLE);
}

}  // namespace
}  // namespace pelomir
