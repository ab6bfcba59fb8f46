// SPDX-License-Identifier: GPL-2.0-or-later
// Word files as editors save them (UTF-16 of either byte order with and
// without the mark, UTF-8, ISO-8859-2, Windows-1250; LF and CR LF): the
// words read from each, the own word appended in the file's encoding and
// line ends (checked by Python's codec for it) and read back by the next
// game, what an encoding cannot hold, and the UTF-16 codec's pieces.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/game_test_support.h"
#include "words/word_file.h"
#include "words/word_file_text.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

using Entries = std::vector<std::string>;

// UTF-8 text in another encoding, by the C library's converter, so the
// fixtures do not come from the code under test.
std::string converted(const std::string& utf8, const char* charset) {
  const iconv_t converter = ::iconv_open(charset, "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << charset;
  std::string in = utf8;
  std::string out(4 * utf8.size() + 4, '\0');
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  EXPECT_EQ(::iconv(converter, &in_at, &in_left, &out_at, &out_left), 0u)
      << charset;
  ::iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

std::string le(const std::string& utf8) {
  return converted(utf8, "UTF-16LE");
}
std::string be(const std::string& utf8) {
  return converted(utf8, "UTF-16BE");
}

constexpr const char* python = "/usr/bin/python3";

// The file decoded by Python's codec of that name, as UTF-8.
std::string decoded_by_python(const std::filesystem::path& file,
                              const char* codec) {
  const std::string command =
      std::string(python) +
      " -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "
      "\"rb\").read().decode(sys.argv[2]).encode(\"utf-8\"))' '" +
      file.string() + "' " + codec;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  for (std::size_t got = 0;
       (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, got);
  }
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

struct Utf16Case {
  const char* name;
  std::string head;
  bool utf16;
  ByteOrder order;
  bool marked;
};

void PrintTo(const Utf16Case& c, std::ostream* os) {
  *os << c.name;
}

const Utf16Case utf16_cases[] = {
    {"mark_little", "\xFF\xFE", true, ByteOrder::Little, true},
    {"mark_big", "\xFE\xFF", true, ByteOrder::Big, true},
    {"mark_then_text", "\xFF\xFE" + le("CESTA\r\n"), true, ByteOrder::Little,
     true},
    {"little_without_mark", le("CESTA\r\n\xC5\xA0OLA\r\n"), true,
     ByteOrder::Little, false},
    {"big_without_mark", be("CESTA\r\n\xC5\xA0OLA\r\n"), true, ByteOrder::Big,
     false},
    // Caron letters have no zero byte; one unit in four may be one.
    {"little_with_carons",
     le("\xC5\xA0OLA\r\n\xC5\xBD"
        "ABA\r\n"),
     true, ByteOrder::Little, false},
    {"three_zeros_in_four", le("\xC4\x8CKRT"), true, ByteOrder::Little, false},
    {"three_zeros_in_four_big", be("\xC4\x8CKRT"), true, ByteOrder::Big, false},
    {"too_few_zeros",
     le("\xC4\x8C\xC5\xA0\xC5\xBD"
        "A"),
     false, ByteOrder::Little, false},
    {"ascii", "CESTA\r\n", false, ByteOrder::Little, false},
    {"utf8_mark",
     "\xEF\xBB\xBF"
     "CESTA\r\n",
     false, ByteOrder::Little, false},
    {"latin2", "\xA9OLA\r\n", false, ByteOrder::Little, false},
    // A NUL in a file of bytes, and zero bytes in both places of a unit.
    {"nul_in_bytes", std::string("A\0B\r\n", 5), false, ByteOrder::Little,
     false},
    {"zero_unit", le("KRT") + std::string(2, '\0') + le("VOL"), false,
     ByteOrder::Little, false},
    {"empty", "", false, ByteOrder::Little, false},
};

class FindUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(FindUtf16, TellsUtf16AndItsOrderFromTheFirstBytes) {
  const std::optional<Utf16Layout> layout = find_utf16(GetParam().head);
  ASSERT_EQ(layout.has_value(), GetParam().utf16);
  if (layout) {
    EXPECT_EQ(layout->order, GetParam().order);
    EXPECT_EQ(layout->marked, GetParam().marked);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindUtf16, ::testing::ValuesIn(utf16_cases),
                         [](const ::testing::TestParamInfo<Utf16Case>& param) {
                           return std::string(param.param.name);
                         });

// U+1F600 (a surrogate pair), a lone high and a lone low surrogate, and
// half a unit at the end.
TEST(Utf16Decode, PairsJoinAndBrokenUnitsBecomeReplacements) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string replacement = "\xEF\xBF\xBD";
  for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    const auto units = [order](const std::string& utf8) {
      return order == ByteOrder::Little ? le(utf8) : be(utf8);
    };
    const std::string lone_high(
        order == ByteOrder::Little ? "\x00\xD8" : "\xD8\x00", 2);
    const std::string lone_low(
        order == ByteOrder::Little ? "\x00\xDC" : "\xDC\x00", 2);
    const std::string bytes =
        units("A" + smile + "B") + lone_high + units("C") + lone_low + "D";
    EXPECT_EQ(utf16_to_utf8(bytes, order), "A" + smile + "B" + replacement +
                                               "C" + replacement + replacement);
  }
}

// Any cut between two pieces, inside a unit or between the halves of a
// pair, gives the text the whole gives.
TEST(Utf16Decode, PiecesCutAnywhereGiveTheWholeText) {
  const std::string text =
      "\xC5\xA0KRAT\r\n\xF0\x9F\x98\x80\xC5\xBD"
      "ABA";
  for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    const std::string bytes = order == ByteOrder::Little ? le(text) : be(text);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      Utf16Decoder decoder(order);
      std::string out;
      decoder.decode(std::string_view(bytes).substr(0, cut), out);
      decoder.decode(std::string_view(bytes).substr(cut), out);
      decoder.finish(out);
      EXPECT_EQ(out, text) << "cut at " << cut;
    }
  }
}

TEST(Utf16Encode, GivesTheUnitsOfEitherOrderWithPairs) {
  const std::string text = "\xC5\xBDOGA \xF0\x9F\x98\x80\r\n";
  EXPECT_EQ(utf8_to_utf16(text, ByteOrder::Little), le(text));
  EXPECT_EQ(utf8_to_utf16(text, ByteOrder::Big), be(text));
}

struct Utf16ReadCase {
  const char* name;
  std::string bytes;
  Entries entries;
  int untypeable;
  long first_untypeable_line;
};

void PrintTo(const Utf16ReadCase& c, std::ostream* os) {
  *os << c.name;
}

// The item syntax on UTF-16 text; lines are counted as the file's own.
const Utf16ReadCase utf16_read_cases[] = {
    {"quotes_commas_blanks_tabs",
     "\xFF\xFE" + le("  VOL,KRT\r\n\"A,\tB\"\r\nPITNA\tVODA\r\n"),
     {"VOL", "KRT", "A,\tB", "PITNAVODA"},
     1,
     2},
    {"ctrl_z_unit_ends_the_file", le("KRT\r\n\x1aVOL\r\n"), {"KRT"}, 0, 0},
    // E with caron is 1A 01: its byte 1A is no Ctrl-Z.
    {"byte_1a_in_a_character_is_no_ctrl_z",
     "\xFF\xFE" + le("\xC4\x9AKRT\r\nVOL\r\n"),
     {"\xC4\x9AKRT", "VOL"},
     1,
     1},
    {"untypeable_counted_by_the_files_lines",
     "\xFE\xFF" + be("KRT\r\n\r\n\"A\r\nB\"\r\nCAF\xC3\x89\r\nVOL\n"
                     "\xF0\x9F\x98\x80\r\n"),
     {"KRT", "", "A\r\nB", "CAF\xC3\x89", "VOL", "\xF0\x9F\x98\x80"},
     3,
     3},
    {"lone_surrogate_is_untypeable",
     le("KRT\r\n") + std::string("\x00\xD8", 2) + le("\r\nVOL"),
     {"KRT", "\xEF\xBF\xBD", "VOL"},
     1,
     2},
    {"small_letters_and_caron_capitals",
     "\xFF\xFE" + le("\xC5\xA1ola\r\n\xC4\x8C"
                     "E\xC5\xA0NJA\r\n"),
     {"sOLA", "cEsNJA"},
     0,
     0},
};

class Utf16Read : public ::testing::TestWithParam<Utf16ReadCase> {};

TEST_P(Utf16Read, GivesTheEntriesAndWhatIsWorthTelling) {
  const WordFileContents contents = read_word_bytes(GetParam().bytes);
  EXPECT_EQ(contents.entries, GetParam().entries);
  EXPECT_EQ(contents.untypeable, GetParam().untypeable);
  EXPECT_EQ(contents.first_untypeable_line, GetParam().first_untypeable_line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Read, ::testing::ValuesIn(utf16_read_cases),
    [](const ::testing::TestParamInfo<Utf16ReadCase>& param) {
      return std::string(param.param.name);
    });

class EncodedWordFile : public GameDirTest {};

// A file far larger than the reader's block, read block by block from the
// disk, gives what the same bytes give at once.
TEST_F(EncodedWordFile, LargeUtf16FileReadsInBlocksAsAWhole) {
  // 2000 lines of 104 units: 400 kB of UTF-16, 300 kB of UTF-8.
  std::string text;
  const std::string padding(100, 'A');
  for (int i = 1000; i < 3000; ++i) {
    text += (i % 3 == 0 ? "\xF0\x9F\x98\x80" : "\xC5\xA0") + padding +
            std::to_string(i) + "\r\n";
  }
  for (const std::string& bytes : {"\xFF\xFE" + le(text), be(text)}) {
    write_words(bytes);
    const std::optional<WordFileContents> contents =
        read_word_file(word_path());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->entries, read_word_bytes(bytes).entries);
    ASSERT_EQ(contents->entries.size(), 2000u);
    EXPECT_EQ(contents->entries[1999], "s" + padding + "2999");
    EXPECT_EQ(contents->untypeable, 666);
  }
}

struct EncodedCase {
  const char* name;
  const char* charset;  // for the converter that makes the file
  bool mark;
  const char* line_end;
  const char* codec;  // Python's codec that reads the file
  WordFileEncoding encoding;
};

void PrintTo(const EncodedCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr auto utf16le = WordFileEncoding::Utf16Little;
constexpr auto utf16be = WordFileEncoding::Utf16Big;
constexpr auto utf8 = WordFileEncoding::Utf8;
constexpr auto latin2 = WordFileEncoding::Latin2;
constexpr auto windows1250 = WordFileEncoding::Windows1250;

const EncodedCase encoded_cases[] = {
    {"utf16le_mark_crlf", "UTF-16LE", true, "\r\n", "utf-16-le", utf16le},
    {"utf16le_mark_lf", "UTF-16LE", true, "\n", "utf-16-le", utf16le},
    {"utf16le_crlf", "UTF-16LE", false, "\r\n", "utf-16-le", utf16le},
    {"utf16le_lf", "UTF-16LE", false, "\n", "utf-16-le", utf16le},
    {"utf16be_mark_crlf", "UTF-16BE", true, "\r\n", "utf-16-be", utf16be},
    {"utf16be_mark_lf", "UTF-16BE", true, "\n", "utf-16-be", utf16be},
    {"utf16be_crlf", "UTF-16BE", false, "\r\n", "utf-16-be", utf16be},
    {"utf16be_lf", "UTF-16BE", false, "\n", "utf-16-be", utf16be},
    {"utf8_crlf", "UTF-8", false, "\r\n", "utf-8", utf8},
    {"utf8_lf", "UTF-8", false, "\n", "utf-8", utf8},
    {"utf8_mark_crlf", "UTF-8", true, "\r\n", "utf-8", utf8},
    {"utf8_mark_lf", "UTF-8", true, "\n", "utf-8", utf8},
    {"latin2_crlf", "ISO-8859-2", false, "\r\n", "iso8859-2", latin2},
    {"latin2_lf", "ISO-8859-2", false, "\n", "iso8859-2", latin2},
    {"windows1250_crlf", "CP1250", false, "\r\n", "cp1250", windows1250},
    {"windows1250_lf", "CP1250", false, "\n", "cp1250", windows1250},
};

class EncodedFile : public GameDirTest,
                    public ::testing::WithParamInterface<EncodedCase> {
 protected:
  // CESTA, SOLA and ZABA with their carons, each on a line.
  std::string text(const std::vector<std::string>& words) const {
    std::string all = GetParam().mark ? "\xEF\xBB\xBF" : "";
    for (const std::string& word : words) {
      all += word + GetParam().line_end;
    }
    return all;
  }
  void write_file(const std::vector<std::string>& words) const {
    write_words(converted(text(words), GetParam().charset));
  }
};

const std::vector<std::string> three_words = {"CESTA", "\xC5\xA0OLA",
                                              "\xC5\xBD"
                                              "ABA"};

TEST_P(EncodedFile, ReadsItsWords) {
  write_file(three_words);
  const WordList words = load_word_file();
  EXPECT_TRUE(words.from_file);
  ASSERT_EQ(words.word_count, 3);
  EXPECT_EQ(words.entries[1], "CESTA");
  EXPECT_EQ(words.entries[2], "sOLA");
  EXPECT_EQ(words.entries[3], "zABA");
  EXPECT_EQ(words.notice, "");
  EXPECT_EQ(read_word_bytes(words_on_disk()).encoding, GetParam().encoding);
}

TEST_P(EncodedFile, TakesTheOwnWordInItsEncodingAndLineEnds) {
  if (::access(python, X_OK) != 0) {
    GTEST_SKIP() << "SKIP: " << python
                 << " is missing (Debian package python3)";
  }
  write_file(three_words);
  WordList words = load_word_file();
  ASSERT_EQ(add_word(words, "zOGA").kind, AddWordOutcome::Added);
  std::vector<std::string> four = three_words;
  four.push_back("\xC5\xBDOGA");
  EXPECT_EQ(decoded_by_python(word_file(), GetParam().codec), text(four));

  const WordList next = load_word_file();
  ASSERT_EQ(next.word_count, 4);
  EXPECT_EQ(next.entries[4], "zOGA");
  EXPECT_EQ(next.notice, "");
  EXPECT_EQ(read_word_bytes(words_on_disk()).encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedFile, ::testing::ValuesIn(encoded_cases),
    [](const ::testing::TestParamInfo<EncodedCase>& param) {
      return std::string(param.param.name);
    });

struct AppendBytesCase {
  const char* name;
  std::string before;
  std::string after;  // with XYZ appended
};

void PrintTo(const AppendBytesCase& c, std::ostream* os) {
  *os << c.name;
}

// Byte for byte: a file in the letter code and a new file get the letter
// code, every file its own line ends, a plain ASCII file (a user's) UTF-8
// and a file of code page 852 its bytes; UTF-16 the same rules in units.
const AppendBytesCase append_bytes_cases[] = {
    {"code_page_852", "\xE6KRAT\r\n", "\xE6KRAT\r\n\xA6OGA\r\n"},
    {"code_page_852_and_letter_code", "\xE6KRAT\r\nzABA\r\n",
     "\xE6KRAT\r\nzABA\r\nzOGA\r\n"},
    {"national_variant_lf", "[KRAT\n", "[KRAT\nzOGA\n"},
    {"letter_code", "sKRAT\r\n", "sKRAT\r\nzOGA\r\n"},
    {"letter_code_lf", "sKRAT\n", "sKRAT\nzOGA\n"},
    {"ascii_lf", "KRT\n", "KRT\n\xC5\xBDOGA\n"},
    {"ascii_crlf", "KRT\r\n", "KRT\r\n\xC5\xBDOGA\r\n"},
    {"ascii_small_letters", "miza\nstol\n", "miza\nstol\n\xC5\xBDOGA\n"},
    {"ascii_mixed_case", "Miza\r\nsKRAT\r\n",
     "Miza\r\nsKRAT\r\n\xC5\xBDOGA\r\n"},
    {"empty_file", "", "zOGA\r\n"},
    {"utf8_lone_cr", "\xC5\xA0KRAT\r", "\xC5\xA0KRAT\r\xC5\xBDOGA\r\n"},
    {"utf16_no_line_end", le("KRT"), le("KRT\r\n\xC5\xBDOGA\r\n")},
    {"utf16_lone_cr", le("KRT\r"), le("KRT\r\xC5\xBDOGA\r\n")},
    {"utf16_mark_only", "\xFF\xFE", "\xFF\xFE" + le("\xC5\xBDOGA\r\n")},
    {"utf16_big_mark_only", "\xFE\xFF", "\xFE\xFF" + be("\xC5\xBDOGA\r\n")},
    {"utf16_ctrl_z_at_end", "\xFF\xFE" + le("KRT\r\n\x1a"),
     "\xFF\xFE" + le("KRT\r\n\xC5\xBDOGA\r\n")},
    {"utf16_mark_and_ctrl_z", "\xFE\xFF" + be("\x1a"),
     "\xFE\xFF" + be("\xC5\xBDOGA\r\n")},
    {"utf16_ctrl_z_with_rest", le("KRT\n\x1aREST"),
     le("KRT\n\xC5\xBDOGA\n\x1aREST")},
    {"utf16_byte_1a_is_no_ctrl_z", "\xFF\xFE" + le("KRT\r\n\xC4\x9A"),
     "\xFF\xFE" + le("KRT\r\n\xC4\x9A\r\n\xC5\xBDOGA\r\n")},
};

class AppendInEncoding : public GameDirTest,
                         public ::testing::WithParamInterface<AppendBytesCase> {
};

// The list is not loaded from the file: the append reads it afresh under
// its lock.
TEST_P(AppendInEncoding, LeavesTheseBytes) {
  write_words(GetParam().before);
  WordList words;
  words.file_path = word_path();
  ASSERT_EQ(add_word(words, "zOGA").kind, AddWordOutcome::Added);
  EXPECT_EQ(words_on_disk(), GetParam().after);
  const Entries back = read_word_entries(words_on_disk());
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), "zOGA");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendInEncoding, ::testing::ValuesIn(append_bytes_cases),
    [](const ::testing::TestParamInfo<AppendBytesCase>& param) {
      return std::string(param.param.name);
    });

// Every kind of word file, with and without a line end after its last
// line: the own word ŠKRAT ŽAB goes in so that the file stays one text in
// one encoding with one kind of line end, and the next game reads it.
struct OneTextCase {
  const char* name;
  std::string lines;  // the file without a line end after its last line
  const char* codec;  // Python's codec for it; null for the letter code
  const char* line_end;
};

void PrintTo(const OneTextCase& c, std::ostream* os) {
  *os << c.name;
}

const OneTextCase one_text_cases[] = {
    {"letter_code_crlf", "sKRAT\r\nzABA\r\nMIZA", nullptr, "\r\n"},
    {"ascii_lf_small_letters", "miza\nstol", "utf-8", "\n"},
    {"ascii_lf_capitals", "MIZA\nSTOL", "utf-8", "\n"},
    {"utf8_lf", "\xC5\xA0OLA\nMIZA", "utf-8", "\n"},
    {"utf8_crlf", "\xC5\xA0OLA\r\nMIZA", "utf-8", "\r\n"},
    {"utf16le_mark_crlf", "\xFF\xFE" + le("\xC5\xA0OLA\r\nMIZA"), "utf-16",
     "\r\n"},
    {"utf16be_lf", be("\xC5\xA0OLA\nMIZA"), "utf-16-be", "\n"},
    {"iso8859_2_lf", "\xA9OLA\nMIZA", "iso8859-2", "\n"},
    {"windows1250_crlf", "\x8AOLA\r\nMIZA", "cp1250", "\r\n"},
    {"cp852_crlf", "\xE6OLA\r\nMIZA", "cp852", "\r\n"},
};

class OneTextFile : public GameDirTest,
                    public ::testing::WithParamInterface<OneTextCase> {};

TEST_P(OneTextFile, TakesTheOwnWordAndReadsItBack) {
  const OneTextCase& c = GetParam();
  if (c.codec != nullptr && ::access(python, X_OK) != 0) {
    GTEST_SKIP() << "SKIP: " << python
                 << " is missing (Debian package python3)";
  }
  const bool utf16 = c.codec != nullptr &&
                     std::string(c.codec).find("16") != std::string::npos;
  const std::string line_end =
      utf16 ? (std::string(c.codec) == "utf-16-be" ? be(c.line_end)
                                                   : le(c.line_end))
            : std::string(c.line_end);
  for (const bool ended : {false, true}) {
    const std::string before = c.lines + (ended ? line_end : "");
    write_words(before);
    WordList words = load_word_file();
    const int count = words.word_count;
    ASSERT_EQ(add_word(words, "sKRAT zAB").not_kept, NotKept::kept);
    if (c.codec == nullptr) {
      EXPECT_EQ(words_on_disk(),
                c.lines + c.line_end + "sKRAT zAB" + c.line_end)
          << ended;
    } else {
      const std::string text = decoded_by_python(word_file(), c.codec);
      const std::string last = std::string(
                                   "\xC5\xA0KRAT \xC5\xBD"
                                   "AB") +
                               c.line_end;
      ASSERT_GE(text.size(), last.size()) << ended << ": " << text;
      EXPECT_EQ(text.substr(text.size() - last.size()), last) << ended;
      const auto lf = std::count(text.begin(), text.end(), '\n');
      const auto cr = std::count(text.begin(), text.end(), '\r');
      EXPECT_EQ(cr, std::string(c.line_end) == "\r\n" ? lf : 0)
          << ended << ": " << text;
      EXPECT_EQ(text.find("\r\r"), std::string::npos) << text;
    }
    const WordList next = load_word_file();
    EXPECT_EQ(next.word_count, count + 1) << ended;
    EXPECT_EQ(next.entries[static_cast<std::size_t>(count + 1)], "sKRAT zAB")
        << ended;
    EXPECT_EQ(next.notice, "") << ended;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneTextFile, ::testing::ValuesIn(one_text_cases),
    [](const ::testing::TestParamInfo<OneTextCase>& param) {
      return std::string(param.param.name);
    });

struct UnwrittenCase {
  const char* name;
  std::string before;
  std::string word;
  NotKept why;
};

void PrintTo(const UnwrittenCase& c, std::ostream* os) {
  *os << c.name;
}

// The light shade of code page 852 (B0) has no place in ISO-8859-2 or
// Windows-1250; a UTF-16 file that ends in half a unit would read the
// line behind it as other characters.
const UnwrittenCase unwritten_cases[] = {
    {"latin2_lacks_the_character", "\xA9OLA\r\n", "\xB0KRT",
     NotKept::encoding_cannot_hold},
    {"windows1250_lacks_the_character", "\x8AOLA\r\n", "\xB0KRT",
     NotKept::encoding_cannot_hold},
    {"utf16_cut_in_half_a_unit", "\xFF\xFE" + le("KRT\r\n") + "V", "VOL",
     NotKept::cut_character},
};

class UnwrittenWord : public GameDirTest,
                      public ::testing::WithParamInterface<UnwrittenCase> {};

TEST_P(UnwrittenWord, IsPlayedAndToldWhyWithTheFileAsItWas) {
  write_words(GetParam().before);
  WordList words = load_word_file();
  const int count = words.word_count;
  const AddWordOutcome outcome = add_word(words, GetParam().word);
  const std::string told = not_kept_notice(words, GetParam().word, outcome);
  EXPECT_EQ(outcome.kind, AddWordOutcome::Added);
  EXPECT_EQ(outcome.not_kept, GetParam().why);
  EXPECT_EQ(words.word_count, count + 1);
  EXPECT_EQ(words.entries[static_cast<std::size_t>(count + 1)],
            GetParam().word);
  EXPECT_EQ(words_on_disk(), GetParam().before);
  EXPECT_EQ(told.rfind(word_path() + ": ", 0), 0u) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwrittenWord, ::testing::ValuesIn(unwritten_cases),
    [](const ::testing::TestParamInfo<UnwrittenCase>& param) {
      return std::string(param.param.name);
    });

// The same character goes into files whose encoding has it, as it is.
TEST_F(EncodedWordFile, CharacterBeyondTheCaronsGoesWhereItFits) {
  for (const std::string& before :
       {std::string("\xC5\xA0OLA\r\n"), "\xFF\xFE" + le("KRT\r\n")}) {
    write_words(before);
    WordList words = load_word_file();
    EXPECT_EQ(add_word(words, "\xB0KRT").not_kept, NotKept::kept);
    const std::string shade = "\xE2\x96\x91KRT\r\n";
    EXPECT_EQ(words_on_disk(),
              before + (before[0] == '\xFF' ? le(shade) : shade));
  }
}

// Every character of code page 852 that ISO-8859-2 or Windows-1250 holds
// goes in as that encoding's byte, beyond the caron letters too (Á Ł ß Ď
// and the small ž of a hand-made entry), as the C library converts it.
TEST(SpellInEncoding, LettersBeyondTheCaronsTakeTheEncodingsBytes) {
  const std::string word = "c\xB5\x9D\xE1\xD2\xA7s z";
  const std::string text = "Č\u00C1\u0141\u00DF\u010E\u017EŠ Ž";
  for (const auto& [encoding, charset] :
       {std::pair{WordFileEncoding::Latin2, "ISO-8859-2"},
        std::pair{WordFileEncoding::Windows1250, "WINDOWS-1250"}}) {
    EXPECT_EQ(spell_in_encoding(word, encoding), converted(text, charset))
        << charset;
    // The light shade is in neither.
    EXPECT_EQ(spell_in_encoding("\xB0", encoding), std::nullopt) << charset;
  }
}

// A round on the one word of a file saved as "Unicode" by an editor.
TEST_F(EncodedWordFile, RoundIsWonFromAUtf16File) {
  for (const std::string& bytes :
       {"\xFF\xFE" + le("\xC5\xA0KRAT\r\n"), be("\xC5\xA0KRAT\n")}) {
    write_words(bytes);
    const Replay run = replay(
        "wait 1\nkey [\nwait 1.5\nkey k\nwait 1.5\nkey r\nwait 1.5\nkey t\n"
        "wait 1.5\nkey a\nwait 1.5\n");
    ASSERT_EQ(run.result.exit_status, 0) << run.result.message;
    EXPECT_EQ(run.report["word_count"], 1);
    ASSERT_EQ(run.report["rounds"].size(), 1u);
    EXPECT_EQ(run.report["rounds"][0]["word"], "sKRAT");
    EXPECT_EQ(run.report["rounds"][0]["outcome"], "won");
    EXPECT_EQ(run.report["rounds"][0]["mistakes"], 0);
  }
}

}  // namespace
}  // namespace pelomir
