// SPDX-License-Identifier: GPL-2.0-or-later
// The word list: the word file's item syntax as a table, choosing the
// source and its signal, hostile word files, and add_word's outcomes with
// the bytes it leaves on disk.
#include "words/word_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "game/load_words.h"
#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"
#include "words/word_file.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::string>;

struct SyntaxCase {
  const char* name;
  std::string bytes;
  Entries entries;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SyntaxCase& c, std::ostream* os) {
  *os << c.name;
}

std::string bytes_of(const char* text, std::size_t size) {
  return std::string(text, size);
}

const SyntaxCase syntax_cases[] = {
    {"phrase", "PITNA VODA\r\n", {"PITNA VODA"}},
    {"comma_splits", "VOL,KRT\r\n", {"VOL", "KRT"}},
    {"leading_blanks_dropped_trailing_kept", "  VOL  \r\n", {"VOL  "}},
    {"quotes_group", "\"VOL,KRT\"\r\n", {"VOL,KRT"}},
    {"quotes_keep_line_ends_blanks_tabs",
     "\"A\r\n B\tC\"\r\nD\r\n",
     {"A\r\n B\tC", "D"}},
    {"after_quote_blanks_tabs_lf_skipped_then_comma",
     "\"AB\" \t\n,CD\r\n",
     {"AB", "CD"}},
    {"after_quote_other_character_starts_next_word",
     "\"AB\"X\r\n",
     {"AB", "X"}},
    {"unclosed_quote_runs_to_end", "\"AB,C", {"AB,C"}},
    {"tabs_dropped", "A\tB\t\r\n", {"AB"}},
    {"blank_line_is_empty_entry", "A\r\n\r\nB\r\n", {"A", "", "B"}},
    {"blanks_line_and_tabs_line_are_empty_entries",
     "  \r\n\t\t\r\nA\r\n",
     {"", "", "A"}},
    {"last_line_without_line_end", "ABC\r\nDEF", {"ABC", "DEF"}},
    {"lone_cr_ends_word", "A\rB\r\n", {"A", "B"}},
    {"comma_at_end", "A,", {"A"}},
    {"two_commas_give_empty_entry", "A,,B", {"A", "", "B"}},
    {"empty_file", "", {}},
    {"only_ctrl_z", "\x1a", {}},
    {"ctrl_z_ends_file",
     "A\r\nB\x1a"
     "C\r\n",
     {"A", "B"}},
    {"ctrl_z_ends_quoted_word",
     "\"AB\x1a"
     "CD\"",
     {"AB"}},
    {"national_variant", "{KRAT\r\n[KRAT\r\n", {"sKRAT", "sKRAT"}},
    {"national_variant_all", "{~`}[^@]\r\n", {"sczcsczc"}},
    {"code_page_852",
     "\xE6KRAT\r\n\x8F"
     "AO\r\n",
     {"sKRAT", "cAO"}},
    {"code_page_852_all", "\x9F\xE7\xA7\xAC\xE6\xA6\x8F\x86\r\n", {"cszcszcc"}},
    {"dj_signs_stay", "\\|\r\n", {"\\|"}},
    {"digits_and_signs_stay", "R2-D2\r\n", {"R2-D2"}},
    // Mends of the reader.
    // An entry with small letters other than c, s and z is written as
    // people write today: all its small letters are plain letters.
    {"small_letters_read_as_capitals", "hisa\r\nvrtec\r\n", {"HISA", "VRTEC"}},
    {"trailing_blanks_are_the_end", "A\r\n   ", {"A"}},
    {"trailing_blanks_and_ctrl_z_are_the_end", "A\r\n  \x1a", {"A"}},
    {"only_blanks", "     ", {}},
    {"lone_lf_ends_word", "A\nB\n", {"A", "B"}},
    {"lone_lf_blank_line", "A\n\nB", {"A", "", "B"}},
    {"byte_order_mark_skipped", "\xEF\xBB\xBFKRT\r\n", {"KRT"}},
    {"utf8_carons",
     "\xC4\x8C\xC4\x8D\xC5\xA0\xC5\xA1\xC5\xBD\xC5\xBE\xC4\x86\xC4\x87\r\n",
     {"ccsszzcc"}},
    {"utf8_word",
     "\xC5\xA0KRAT\r\n\xC4\x86"
     "AO\n",
     {"sKRAT", "cAO"}},
    {"nul_bytes_are_characters",
     bytes_of("A\0B\r\n", 5),
     {bytes_of("A\0B", 3)}},
};

class WordFileSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(WordFileSyntax, ReadsTheEntries) {
  EXPECT_EQ(read_word_entries(GetParam().bytes), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordFileSyntax,
                         ::testing::ValuesIn(syntax_cases),
                         [](const ::testing::TestParamInfo<SyntaxCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(WordFileLimits, KeepsTheFirst2999Of100000Lines) {
  std::string bytes;
  for (int i = 1; i <= 100000; ++i) {
    bytes += "W" + std::to_string(i) + "\r\n";
  }
  const Entries entries = read_word_entries(bytes);
  ASSERT_EQ(entries.size(), 2999u);
  EXPECT_EQ(entries.front(), "W1");
  EXPECT_EQ(entries.back(), "W2999");
}

TEST(WordFileLimits, LongEntryKeepsItsFirst32767BytesAndTheNextWordReads) {
  const std::string bytes =
      std::string(40000, 'A') + "\r\n\"" + std::string(40000, 'B') + "\",KRT";
  const Entries entries = read_word_entries(bytes);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], std::string(32767, 'A'));
  EXPECT_EQ(entries[1], std::string(32767, 'B'));
  EXPECT_EQ(entries[2], "KRT");
}

// The count the web page's import tells: entries a round can be played
// on, no more than a game reads.
struct PlayableCase {
  const char* name;
  std::string bytes;
  int playable;
};

std::string numbered_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += "W" + std::to_string(i) + "\r\n";
  }
  return bytes;
}

TEST(PlayableEntries, CountsWhatARoundCanBePlayedOn) {
  const PlayableCase cases[] = {
      {"empty_file", "", 0},
      {"blank_lines_and_blanks", "\r\n\r\n   \r\n", 0},
      {"untypeable_characters_only", "\x7f\x7f\r\n\x01\x02\r\n", 0},
      {"two_words_among_the_unplayable", "MIZA\r\n\x7f\r\n  \r\nKRT", 2},
      {"utf8_carons",
       "\xC5\xA0OLA\r\n\xC5\xBD"
       "ABA\n",
       2},
      {"phrase_with_a_blank", "\"LEPA VIDA\",KRT", 2},
      {"past_the_load_limit", numbered_lines(3500), 2999},
  };
  for (const PlayableCase& c : cases) {
    EXPECT_EQ(playable_entry_count(c.bytes), c.playable) << c.name;
  }
}

TEST(WordFileLimits, RandomBytesNeverBreakTheReader) {
  std::uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int size = round * 7;
    for (int i = 0; i < size; ++i) {
      state = state * 1103515245u + 12345u;
      bytes.push_back(static_cast<char>(state >> 24));
    }
    const Entries entries = read_word_entries(bytes);
    EXPECT_LE(entries.size(), 2999u);
    for (const std::string& entry : entries) {
      EXPECT_LE(entry.size(), bytes.size());
    }
  }
}

// A machine and the services on it, for loading a list.
struct Loader {
  VirtualMachine machine;
  System system{machine};
  WordList words;

  explicit Loader(const std::string& path) { words.file_path = path; }
  void load() { load_word_list(system, words); }
  std::vector<int> divisors() const {
    std::vector<int> list;
    for (const Note& note : machine.notes()) {
      list.push_back(note.divisor);
    }
    return list;
  }
};

constexpr int beep_divisor = 1492;  // 799.7 Hz

class LoadWordList : public GameDirTest {};

TEST_F(LoadWordList, MissingFileGivesTheBuiltInListAndOneBeep) {
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 201);
  EXPECT_EQ(loader.words.entries[1], "PRESTOLONASLEDNIK");
  EXPECT_EQ(loader.words.entries[80], "LETALIsKA STEZA");
  EXPECT_EQ(loader.words.entries[199], "sKRAT");
  EXPECT_EQ(loader.words.entries[201], "KONEC");
  EXPECT_FALSE(loader.words.from_file);
  EXPECT_EQ(loader.divisors(), std::vector<int>{beep_divisor});
  EXPECT_FALSE(fs::exists(word_file()));
}

TEST(BuiltInList, HoldsItsPhrasesTwinsAndLongestEntry) {
  const auto words = builtin_words();
  ASSERT_EQ(words.size(), 201u);
  int phrases = 0;
  std::size_t longest = 0;
  for (const std::string_view word : words) {
    phrases += word.find(' ') != std::string_view::npos ? 1 : 0;
    longest = std::max(longest, word.size());
    EXPECT_TRUE(is_drawable_word(word)) << word;
  }
  EXPECT_EQ(phrases, 24);
  EXPECT_EQ(longest, 18u);
  for (const auto& [first, second] :
       {std::pair{12, 55}, std::pair{8, 62}, std::pair{69, 89},
        std::pair{144, 179}, std::pair{186, 196}}) {
    EXPECT_EQ(words[first - 1], words[second - 1]);
  }
}

TEST_F(LoadWordList, WordFileReplacesTheBuiltInListWithItsSignal) {
  write_words("KRT\r\nPITNA VODA\r\nVOL,BRV\r\n");
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 4);
  EXPECT_EQ(loader.words.entries[2], "PITNA VODA");
  EXPECT_EQ(loader.words.entries[4], "BRV");
  EXPECT_TRUE(loader.words.from_file);
  EXPECT_EQ(loader.divisors(), std::vector<int>{file_signal_divisor});
}

TEST_F(LoadWordList, FileOf2999AndMoreKeeps2999) {
  std::string bytes;
  for (int i = 1; i <= 3100; ++i) {
    bytes += "BESEDA" + std::to_string(i) + "\r\n";
  }
  write_words(bytes);
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 2999);
  EXPECT_EQ(loader.words.entries[2999], "BESEDA2999");
}

// A word file that gives no word a round can be played on leaves the game
// with the built-in list and the file as it was.
TEST_F(LoadWordList, FileWithoutAPlayableWordGivesTheBuiltInList) {
  for (const std::string& bytes :
       {std::string(""), std::string("\x1a"), std::string("      "),
        std::string("\r\n\r\n  \r\n"), std::string("\x1a\x1a\x1a"),
        std::string("A\xFF\r\n\xC3\xA9\r\n")}) {
    write_words(bytes);
    Loader loader(word_path());
    loader.load();
    EXPECT_EQ(loader.words.word_count, 201) << testing::PrintToString(bytes);
    EXPECT_EQ(loader.divisors(), std::vector<int>{beep_divisor});
    EXPECT_EQ(words_on_disk(), bytes);
  }
}

// A given list is played in place of the word file, which stays as it was
// when an own word joins the list.
TEST_F(LoadWordList, AGivenListReplacesTheFileAndKeepsItsOwnWords) {
  write_words("KRT\r\n");
  Loader loader(word_path());
  loader.words.given_list = Entries{"MAcKA", "PES"};
  loader.load();
  EXPECT_EQ(loader.words.word_count, 2);
  EXPECT_EQ(loader.words.entries[1], "MAcKA");
  EXPECT_FALSE(loader.words.from_file);
  EXPECT_EQ(loader.divisors(), std::vector<int>{file_signal_divisor});
  EXPECT_EQ(add_word(loader.words, "sKRAT").kind, AddWordOutcome::Added);
  EXPECT_EQ(loader.words.entries[3], "sKRAT");
  EXPECT_EQ(words_on_disk(), "KRT\r\n");
}

// Keeping a class's list: only the words the file does not hold go in,
// each once however often it is kept, in the file's own spelling; a
// missing file starts with the built-in list so that nothing is lost.
TEST_F(LoadWordList, KeepingAListAppendsOnlyItsNewWords) {
  write_words("miza\nmačka\n");
  const Entries list{"MAcKA", "PES", "zABA"};
  const KeptWords first = keep_words_in_file(word_path(), list);
  EXPECT_EQ(first.written, 2);
  EXPECT_EQ(first.present, 1);
  EXPECT_EQ(words_on_disk(), "miza\nmačka\nPES\nŽABA\n");
  const KeptWords again = keep_words_in_file(word_path(), list);
  EXPECT_EQ(again.written, 0);
  EXPECT_EQ(again.present, 3);
  EXPECT_EQ(words_on_disk(), "miza\nmačka\nPES\nŽABA\n");

  fs::remove(word_file());
  EXPECT_EQ(keep_words_in_file(word_path(), list).written, 3);
  const std::vector<std::string> entries = read_word_entries(words_on_disk());
  ASSERT_EQ(entries.size(), 204u);
  EXPECT_EQ(entries[0], "PRESTOLONASLEDNIK");
  EXPECT_EQ(entries[203], "zABA");
}

TEST_F(LoadWordList, DirectoryNamedLikeTheFileIsNoWordFile) {
  fs::create_directory(word_file());
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 201);
}

TEST_F(LoadWordList, LinkToADeviceIsNoWordFile) {
  fs::create_symlink("/dev/full", word_file());
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 201);
}

TEST_F(LoadWordList, LinkToAnOrdinaryFileIsTheWordFile) {
  write_bytes(dir / "words.txt", "KRT\r\n");
  fs::create_symlink(dir / "words.txt", word_file());
  Loader loader(word_path());
  loader.load();
  EXPECT_EQ(loader.words.word_count, 1);
  EXPECT_EQ(loader.words.entries[1], "KRT");
}

TEST_F(LoadWordList, FileThatCannotBeReadEndsTheProgramNamingIt) {
  // Reading this file at its start fails with an input/output error.
  fs::create_symlink("/proc/self/mem", word_file());
  Loader loader(word_path());
  try {
    loader.load();
    FAIL() << "loading went on";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.error_number, error_device_io);
    // The error box's Slovene, and the same for standard error in the
    // language of the messages (English here, with no catalogue bound).
    EXPECT_EQ(end.message, "Napaka naprave pri branju datoteke " + word_path());
    EXPECT_EQ(end.notice, "device error while reading the file " + word_path());
  }
}

TEST_F(LoadWordList, EndlessWordKeepsTheMemoryBounded) {
  {
    std::ofstream file(word_file(), std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 50; ++i) {
      file << block;
    }
    file << "\r\nKRT\r\n";
  }
  // Resets the peak so that it tells what the load needs.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before_kb = peak_resident_kilobytes();
  Loader loader(word_path());
  loader.load();
  const long after_kb = peak_resident_kilobytes();
  EXPECT_EQ(loader.words.word_count, 2);
  EXPECT_EQ(loader.words.entries[1].size(), word_entry_byte_limit);
  EXPECT_EQ(loader.words.entries[2], "KRT");
  EXPECT_LT(after_kb - before_kb, 10 * 1024);
}

class AddWord : public GameDirTest {
 protected:
  WordList loaded(const std::string& bytes) {
    write_words(bytes);
    Loader loader(word_path());
    loader.load();
    return loader.words;
  }
};

TEST_F(AddWord, PresentWordGivesItsFirstIndexAndWritesNothing) {
  WordList words = loaded("KRT\r\nVOL\r\nKRT\r\n");
  const AddWordOutcome outcome = add_word(words, "KRT");
  EXPECT_EQ(outcome.kind, AddWordOutcome::Present);
  EXPECT_EQ(outcome.index, 1);
  EXPECT_EQ(words.word_count, 3);
  EXPECT_EQ(words_on_disk(), "KRT\r\nVOL\r\nKRT\r\n");
}

TEST_F(AddWord, TrailingBlankOrLetterCaseMakesANewWord) {
  WordList words = loaded("KRT\r\n");
  EXPECT_EQ(add_word(words, "KRT ").kind, AddWordOutcome::Added);
  EXPECT_EQ(add_word(words, "KRt").kind, AddWordOutcome::Added);
  EXPECT_EQ(words.word_count, 3);
  EXPECT_EQ(words_on_disk(), "KRT\r\nKRT \r\nKRt\r\n");
}

TEST_F(AddWord, NewWordIsStoredAndAppendedAsOneLine) {
  WordList words = loaded("zABA\r\n");
  const AddWordOutcome outcome = add_word(words, "sKRAT");
  EXPECT_EQ(outcome.kind, AddWordOutcome::Added);
  EXPECT_EQ(outcome.not_kept, NotKept::kept);
  EXPECT_EQ(words.word_count, 2);
  EXPECT_EQ(words.entries[2], "sKRAT");
  EXPECT_EQ(words_on_disk(), "zABA\r\nsKRAT\r\n");
  EXPECT_EQ(read_word_entries(words_on_disk()), (Entries{"zABA", "sKRAT"}));
}

TEST_F(AddWord, MissingFileIsCreated) {
  WordList words;
  words.file_path = word_path();
  EXPECT_EQ(add_word(words, "VOL").kind, AddWordOutcome::Added);
  EXPECT_EQ(words_on_disk(), "VOL\r\n");
}

// A file of 2999 entries is as long as a run reads: a word appended there
// would never be read back, so it is played but not written.
TEST_F(AddWord, FullListStoresAndWritesNothing) {
  std::string bytes;
  for (int i = 1; i <= 2999; ++i) {
    bytes += "B" + std::to_string(i) + "\r\n";
  }
  WordList words = loaded(bytes);
  ASSERT_EQ(words.word_count, 2999);
  EXPECT_EQ(add_word(words, "ZADNJA").kind, AddWordOutcome::Added);
  EXPECT_EQ(words.word_count, 3000);
  EXPECT_EQ(words.entries[3000], "ZADNJA");
  const AddWordOutcome full = add_word(words, "PREVEC");
  EXPECT_EQ(full.kind, AddWordOutcome::Full);
  EXPECT_EQ(words.word_count, 3000);
  EXPECT_EQ(words_on_disk(), bytes);
}

struct AppendCase {
  const char* name;
  std::string before;
  std::string after;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.name;
}

// The new word never glues to a last line without a line end, and goes
// in at the first Ctrl-Z with what followed it kept behind a Ctrl-Z; a
// Ctrl-Z that is the file's last byte is written over.
const AppendCase append_cases[] = {
    {"line_end", "ABC\r\n", "ABC\r\nXYZ\r\n"},
    {"no_line_end", "ABC", "ABC\r\nXYZ\r\n"},
    {"lone_lf", "ABC\n", "ABC\nXYZ\n"},
    // A lone CR ends the line too: no empty line, no empty entry.
    {"lone_cr", "ABC\r", "ABC\rXYZ\r\n"},
    {"empty", "", "XYZ\r\n"},
    {"byte_order_mark_only", "\xEF\xBB\xBF", "\xEF\xBB\xBFXYZ\r\n"},
    {"ctrl_z_at_end", "ABC\r\n\x1a", "ABC\r\nXYZ\r\n"},
    {"ctrl_z_with_rest", "ABC\r\n\x1aREST", "ABC\r\nXYZ\r\n\x1aREST"},
    {"ctrl_z_after_word", "ABC\x1a\x1aREST", "ABC\r\nXYZ\r\n\x1a\x1aREST"},
    {"only_ctrl_z", "\x1a", "XYZ\r\n"},
};

class AddWordBytes : public GameDirTest,
                     public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AddWordBytes, LeaveTheFileReadingBackBothWords) {
  write_words(GetParam().before);
  WordList words;
  words.file_path = word_path();
  ASSERT_EQ(add_word(words, "XYZ").kind, AddWordOutcome::Added);
  EXPECT_EQ(words_on_disk(), GetParam().after);
  const Entries back = read_word_entries(words_on_disk());
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), "XYZ");
  EXPECT_EQ(std::count(back.begin(), back.end(), ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddWordBytes, ::testing::ValuesIn(append_cases),
                         [](const ::testing::TestParamInfo<AppendCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace pelomir
