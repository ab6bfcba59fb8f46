// SPDX-License-Identifier: GPL-2.0-or-later
// Word lists as people bring them today: each spelling and encoding of the
// caron letters read from a file as the right word, the small-letter rule,
// the whole-file choice of encoding, what the loader tells about entries
// that can never be drawn, and rounds won by typing a file word's letters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/load_words.h"
#include "platform/virtual/virtual_machine.h"
#include "services/system.h"
#include "support/game_test_support.h"
#include "words/word_file.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

struct SpellingCase {
  const char* name;
  std::string line;   // as the file holds it, without its line end
  std::string entry;  // in the letter code
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
  *os << c.name;
}

const SpellingCase spelling_cases[] = {
    // The game's own way: small c, s and z are the caron letters.
    {"own_way", "PLJUcNICA", "PLJUcNICA"},
    {"own_way_first_letter", "sKRAT", "sKRAT"},
    {"own_way_phrase", "zELEZNA CESTA", "zELEZNA CESTA"},
    // Small letters as people write them: every one a plain letter.
    {"small", "cesta", "CESTA"},
    {"small_sulfit", "sulfit", "SULFIT"},
    {"capitalised", "Cesta", "CESTA"},
    {"all_capitals", "CESTA", "CESTA"},
    {"small_phrase", "zelena cesta", "ZELENA CESTA"},
    // UTF-8.
    {"utf8_small",
     "\xC4\x8D"
     "e\xC5\xA1nja",
     "cEsNJA"},
    {"utf8_capitalised",
     "\xC4\x8C"
     "e\xC5\xA1nja",
     "cEsNJA"},
    {"utf8_all_capitals",
     "\xC4\x8C"
     "E\xC5\xA0NJA",
     "cEsNJA"},
    {"utf8_phrase",
     "\xC5\xBE"
     "elezna cesta",
     "zELEZNA CESTA"},
    {"utf8_c_acute",
     "\xC4\x87"
     "ao",
     "cAO"},
    // Code page 852.
    {"cp852_small",
     "\x9F"
     "e\xE7nja",
     "cEsNJA"},
    {"cp852_capitals",
     "\xAC"
     "E\xE6NJA",
     "cEsNJA"},
    {"cp852_phrase",
     "\xA7"
     "elezna cesta",
     "zELEZNA CESTA"},
    // The 7-bit national variant.
    {"national_small", "~e{nja", "cEsNJA"},
    {"national_capitals", "^E[NJA", "cEsNJA"},
    {"national_phrase", "`elezna cesta", "zELEZNA CESTA"},
    // ISO-8859-2, chosen for the whole file.
    {"latin2_small",
     "\xE8"
     "e\xB9nja",
     "cEsNJA"},
    {"latin2_capitals",
     "\xC8"
     "E\xA9NJA",
     "cEsNJA"},
    {"latin2_phrase",
     "\xBE"
     "elezna cesta",
     "zELEZNA CESTA"},
    {"latin2_capital_z",
     "\xAE"
     "ELEZNA CESTA",
     "zELEZNA CESTA"},
    {"latin2_c_acute",
     "\xE6"
     "ao \xC8"
     "AO",
     "cAO cAO"},
    // Windows-1250, chosen for the whole file.
    {"windows1250_small",
     "\xE8"
     "e\x9Anja",
     "cEsNJA"},
    {"windows1250_capitals",
     "\xC8"
     "E\x8ANJA",
     "cEsNJA"},
    {"windows1250_phrase",
     "\x9E"
     "elezna cesta",
     "zELEZNA CESTA"},
    {"windows1250_capital_z",
     "\x8E"
     "ELEZNA \xC6"
     "AO",
     "zELEZNA cAO"},
};

class WordFileSpelling : public GameDirTest,
                         public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(WordFileSpelling, ReadsFromAFileAsTheRightWord) {
  write_words(GetParam().line + "\r\n");
  VirtualMachine machine;
  System system(machine);
  WordList words;
  words.file_path = word_path();
  load_word_list(system, words);
  ASSERT_TRUE(words.from_file);
  ASSERT_EQ(words.word_count, 1);
  EXPECT_EQ(words.entries[1], GetParam().entry);
  EXPECT_TRUE(is_drawable_word(words.entries[1]));
  EXPECT_EQ(words.notice, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordFileSpelling, ::testing::ValuesIn(spelling_cases),
    [](const ::testing::TestParamInfo<SpellingCase>& param) {
      return std::string(param.param.name);
    });

struct EncodingCase {
  const char* name;
  std::string bytes;
  WordFileEncoding encoding;
  std::vector<std::string> entries;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << c.name;
}

// The choice is made once, from every entry the file gives.
const EncodingCase encoding_cases[] = {
    {"ascii_reads_as_today",
     "KRT\r\nsKRAT\r\n",
     WordFileEncoding::Own,
     {"KRT", "sKRAT"}},
    {"latin2_letter_far_down_decides_for_all",
     "\xB9KRAT\r\nKRT\r\n\xE8IR\r\n",
     WordFileEncoding::Latin2,
     {"sKRAT", "KRT", "cIR"}},
    {"windows1250_by_its_s",
     "\xE8IR\r\n\x8AKRAT\r\n",
     WordFileEncoding::Windows1250,
     {"cIR", "sKRAT"}},
    // E6 is S in code page 852 and c-acute elsewhere; alone it leaves the
    // file in the game's own spellings.
    {"cp852_s_alone_stays_cp852",
     "\xE6KRAT\r\n",
     WordFileEncoding::Own,
     {"sKRAT"}},
    {"cp852_only_byte_keeps_cp852",
     "\xE7"
     "E\r\n\xE8IR\r\n",
     WordFileEncoding::Own,
     {"sE", "\xE8IR"}},
    {"valid_utf8_stays_utf8",
     "\xC4\x8CIR\r\n",
     WordFileEncoding::Utf8,
     {"cIR"}},
    {"byte_order_mark_means_utf8",
     "\xEF\xBB\xBF\xE8IR\r\n",
     WordFileEncoding::Utf8,
     {"\xE8IR"}},
    {"no_caron_byte_stays", "CAF\xC9\r\n", WordFileEncoding::Own, {"CAF\xC9"}},
};

class WordFileEncodingChoice : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(WordFileEncodingChoice, IsMadeForTheWholeFile) {
  const WordFileContents contents = read_word_bytes(GetParam().bytes);
  EXPECT_EQ(contents.encoding, GetParam().encoding);
  EXPECT_EQ(contents.entries, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordFileEncodingChoice, ::testing::ValuesIn(encoding_cases),
    [](const ::testing::TestParamInfo<EncodingCase>& param) {
      return std::string(param.param.name);
    });

// What the loader has to tell, for standard error.
class WordFileNotice : public GameDirTest {
 protected:
  WordList load(const std::string& bytes) const {
    write_words(bytes);
    return load_word_file();
  }
};

TEST_F(WordFileNotice, CountsEntriesNoKeyCanTypeWithTheFirstLine) {
  // Line 3 is a quoted entry over two lines; empty entries are no fault.
  const WordList words =
      load("KRT\r\n\r\n\"A\r\nB\"\r\nCAF\xC9\r\nVOL\nNA\xCFVE\r\n");
  EXPECT_EQ(words.word_count, 6);
  EXPECT_EQ(words.notice,
            word_path() +
                ": 3 entries hold a character that no key can type, the "
                "first on line 3; the game never draws them\n");
}

TEST_F(WordFileNotice, FirstLineCountsLoneLineEnds) {
  const WordList words = load("KRT\nVOL\rBRV\r\n\r\n\x01\r\n");
  EXPECT_NE(words.notice.find(": 1 entry holds a character that no key can "
                              "type, the first on line 5;"),
            std::string::npos)
      << words.notice;
}

TEST_F(WordFileNotice, FileWithoutAPlayableEntrySaysSoAndPlaysTheBuiltIns) {
  const WordList words = load("\xFF\r\n\r\n");
  EXPECT_EQ(words.word_count, 201);
  EXPECT_EQ(words.notice,
            word_path() +
                ": 1 entry holds a character that no key can type, the "
                "first on line 1; the game never draws it\n" +
                word_path() +
                ": the file holds no word a round can be played on; the game "
                "plays its built-in list\n");
  EXPECT_EQ(load("").notice,
            word_path() +
                ": the file holds no word a round can be played on; the game "
                "plays its built-in list\n");
}

TEST_F(WordFileNotice, GoodFileAndNoFileTellNothing) {
  EXPECT_EQ(load("KRT\r\nR2-D2\r\n").notice, "");
  std::filesystem::remove(word_file());
  VirtualMachine machine;
  System system(machine);
  WordList words;
  words.file_path = word_path();
  load_word_list(system, words);
  EXPECT_EQ(words.notice, "");
}

// The game tells it on standard error once, at the start of the run.
TEST_F(WordFileNotice, GameWritesItOnStandardErrorOnce) {
  write_words("KRT\r\nCAF\xC9\r\n");
  ::testing::internal::CaptureStderr();
  const Replay run = replay("wait 1\nkey k\nwait 1\nkey Esc\nwait 1\n");
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.result.exit_status, 0) << run.result.message;
  EXPECT_EQ(told, word_path() +
                      ": 1 entry holds a character that no key can type, "
                      "the first on line 2; the game never draws it\n");
}

struct WinCase {
  const char* name;
  std::string line;
  std::string typed;  // the letters, each a key press
  int mistakes;
};

void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.name;
}

// A round on the file's one word is won by typing that word's letters:
// caron letters as the national-variant keys ^ [ ` give them, the others
// as plain keys. The first four letters of a long word are no vowels.
const WinCase win_cases[] = {
    {"own_way", "sKRAT", "[krta", 0},
    {"small_letters", "cesta", "cstbea", 1},
    {"capitalised", "Sulfit", "slftui", 0},
    {"utf8",
     "\xC4\x8D"
     "e\xC5\xA1nja",
     "^[njea", 0},
    {"latin2",
     "\xE8"
     "e\xB9nja",
     "^[njea", 0},
    {"windows1250",
     "\xE8"
     "e\x9Anja",
     "^[njea", 0},
    {"cp852",
     "\x9F"
     "e\xE7nja",
     "^[njea", 0},
    {"utf8_phrase",
     "\xC5\xBE"
     "elezna cesta",
     "`lzncstea", 0},
};

class FileWordRound : public GameDirTest,
                      public ::testing::WithParamInterface<WinCase> {};

TEST_P(FileWordRound, IsWonByTypingTheWordsLetters) {
  write_words(GetParam().line + "\r\n");
  std::string script = "wait 1\n";
  for (const char c : GetParam().typed) {
    script += "key " + std::string(1, c) + "\nwait 1.5\n";
  }
  const Replay run = replay(script);
  ASSERT_EQ(run.result.exit_status, 0) << run.result.message;
  ASSERT_EQ(run.report["rounds"].size(), 1u);
  EXPECT_EQ(run.report["rounds"][0]["outcome"], "won");
  EXPECT_EQ(run.report["rounds"][0]["mistakes"], GetParam().mistakes);
  EXPECT_EQ(run.report["words_guessed"], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWordRound, ::testing::ValuesIn(win_cases),
                         [](const ::testing::TestParamInfo<WinCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace pelomir
