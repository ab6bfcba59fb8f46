// SPDX-License-Identifier: GPL-2.0-or-later
// The lists --words plays: KDE's own Slovene .kvtml lists as Debian
// installs them, hostile .kvtml files refused at once in bounded memory,
// what each kind of --words value finds, and a replay on a list that
// plays only its words with their Č Š Ž.
#include "options/word_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "options/kvtml_file.h"
#include "replay/replay.h"
#include "support/files.h"
#include "words/class_list.h"
#include "words/given_word.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

const fs::path kde_lists = "/usr/share/apps/kvtml/sl";

class WordLists : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(PELOMIR_TEST_OUTPUT) / "word_lists" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The lists in Slovene, from the system's folders alone.
    ::setenv("LANGUAGE", "sl", 1);
    ::unsetenv("XDG_DATA_DIRS");
    // A fatal failure in SetUp keeps the test's body from running, so a machine without the
    // package gets this one message and not a row of puzzling failures.
    ASSERT_TRUE(fs::is_directory(kde_lists))
        << kde_lists << " is missing: tools/setup.sh --tests installs "
        << "kdeedu-kvtml-data";
  }
  void TearDown() override { ::unsetenv("LANGUAGE"); }

  // Writes the bytes into the scratch directory and returns the full path, so a table of cases can
  // make its input in the same line that names it.
  std::string file(const std::string& name, const std::string& bytes) {
    write_bytes(dir / name, bytes);
    return (dir / name).string();
  }

  fs::path dir;
};

// The head goes between the XML declaration and the root element, the only place where a DOCTYPE
// may stand. Identifier 0 is Slovene, and entry() gives its text under translation 0, so the two
// helpers have to keep the same number.
std::string kvtml_of(const std::string& head, const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + head +
         "<kvtml version=\"2.0\"><information><title>T</title></information>"
         "<identifiers><identifier id=\"0\"><locale>sl</locale></identifier>"
         "</identifiers><entries>" +
         entries + "</entries></kvtml>\n";
}

// The text goes in without escaping, so that a case can put an entity reference such as &l30;
// before the parser.
std::string entry(const std::string& text) {
  return "<entry id=\"0\"><translation id=\"0\"><text>" + text +
         "</text></translation></entry>";
}

// In a list's words the lower-case c, s and z stand for Č, Š and Ž, and the other letters are
// capitals. Each word is written out in capitals and read again, and must come back the same: zABA
// becomes ŽABA and then zABA.
TEST_F(WordLists, EveryInstalledSloveneListReadsWithItsCarons) {
  int lists = 0;
  std::set<char> carons;
  for (const auto& path : fs::directory_iterator(kde_lists)) {
    const ChosenList list = choose_word_list(path.path().string());
    EXPECT_EQ(list.error, "") << path.path();
    EXPECT_FALSE(list.words.empty()) << path.path();
    EXPECT_FALSE(list.title.empty()) << path.path();
    for (const std::string& word : list.words) {
      EXPECT_EQ(read_given_word(word_in_capitals(word)).word, word);
      for (const char c : word) {
        if (c == 'c' || c == 's' || c == 'z') {
          carons.insert(c);
        }
      }
    }
    ++lists;
  }
  EXPECT_GE(lists, 10);
  // The three are gathered over all the lists together, as a single list need not have each of
  // them. A reader that lost the carons would leave this set short.
  EXPECT_EQ(carons, (std::set<char>{'c', 's', 'z'}));
  const std::vector<InstalledList> installed = installed_lists();
  // Finding the lists through the system's folders must give as many as there are files in the
  // directory, so none is left out or counted twice.
  ASSERT_EQ(installed.size(), static_cast<std::size_t>(lists));
  const std::string text = lists_text(installed);
  EXPECT_NE(text.find("animals"), std::string::npos) << text;
  EXPECT_NE(text.find("\xC5\xBDivali"), std::string::npos) << text;
}

// Each of these is refused with a reason, long before it could fill the
// memory: the peak of the whole test process grows by little.
TEST_F(WordLists, HostileKvtmlFilesAreRefusedInBoundedMemory) {
  // Entity l0 is "ha" and each of the thirty after it is ten times the one before. The file is
  // only about two kilobytes, but l30 written out would be 10^30 copies of "ha", so it has to be
  // refused before it is expanded.
  std::string laughs = "<!DOCTYPE kvtml [<!ENTITY l0 \"ha\">";
  for (int i = 1; i <= 30; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) {
      laughs += "&l" + std::to_string(i - 1) + ";";
    }
    laughs += "\">";
  }
  laughs += "]>";
  const std::string huge = (dir / "huge.kvtml").string();
  write_bytes(huge, "");
  // Growing the file fills it with null bytes, so the test itself never holds 100 MB in memory.
  // That matters because the peak is measured for the whole process.
  fs::resize_file(huge, 100u * 1024 * 1024);
  // The same 100 MB without the name that says what it is.
  const std::string huge_plain = (dir / "huge.txt").string();
  // The name ends in .txt, so only the opening text shows that this is a .kvtml file.
  write_bytes(huge_plain, "<?xml version=\"1.0\"?><kvtml>");
  fs::resize_file(huge_plain, 100u * 1024 * 1024);
  struct Case {
    std::string name;
    std::string path;
    std::string reason;
  };
  // The input files are written while this table is built, before the first measurement, so making
  // them does not count as growth. Blank text counts as no entry at all, while "123" and "ab" are
  // entries that give no playable word; the two have different reasons.
  const Case cases[] = {
      {"billion laughs", file("laughs.kvtml", kvtml_of(laughs, entry("&l30;"))),
       "declares entities"},
      {"an outside entity",
       file("outside.kvtml",
            kvtml_of("<!DOCTYPE kvtml [<!ENTITY x SYSTEM \"/etc/passwd\">]>",
                     entry("&x;"))),
       "declares entities"},
      {"a parameter entity",
       file("parameter.kvtml", kvtml_of("<!DOCTYPE kvtml [<!ENTITY % p SYSTEM "
                                        "\"http://127.0.0.1:9/x\"> %p;]>",
                                        entry("PES"))),
       "declares entities"},
      {"an undeclared entity",
       file("undeclared.kvtml", kvtml_of("", entry("&x;"))), "not well-formed"},
      {"100 MB", huge, "larger than"},
      {"100 MB by its content", huge_plain, "larger than"},
      {"no entries", file("empty.kvtml", kvtml_of("", "")), "no entries"},
      {"entries without text",
       file("blank.kvtml", kvtml_of("", entry("") + entry("  "))),
       "no entries"},
      {"not XML", file("broken.kvtml", "<kvtml><entries>"), "not well-formed"},
      {"another XML", file("other.kvtml", "<?xml version=\"1.0\"?><html/>"),
       "no .kvtml"},
      {"only words no key types",
       file("digits.kvtml", kvtml_of("", entry("123") + entry("ab"))),
       "no word a round can be played on"},
  };
  // A peak never goes down, so the difference at the end shows how far the loop pushed it beyond
  // everything that ran before. The limit of 64 * 1024 kilobytes is 64 MB, well below the 100 MB
  // of each large file.
  const long before = peak_resident_kilobytes();
  for (const Case& c : cases) {
    const ChosenList list = choose_word_list(c.path);
    EXPECT_NE(list.error.find(c.reason), std::string::npos)
        << c.name << ": " << list.error;
    // A refused file must not leave behind the words read before the fault was found.
    EXPECT_TRUE(list.words.empty()) << c.name;
  }
  EXPECT_LT(peak_resident_kilobytes() - before, 64 * 1024);
}

TEST_F(WordLists, AnEntryInTheFilesLanguageIsTakenAsAnOwnWord) {
  // Here Slovene is identifier 1, so the reader has to match the locale and not take the first
  // translation. The string is split after \xBE and \xBD because the letters that follow are hex
  // digits and would be read as part of the escape.
  const std::string two_languages =
      "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
      "<identifier id=\"0\"><locale>en</locale></identifier>"
      "<identifier id=\"1\"><locale>sl</locale></identifier></identifiers>"
      "<entries><entry id=\"0\"><translation id=\"0\"><text>frog</text>"
      "</translation><translation id=\"1\"><text>\xC5\xBE"
      "aba</text>"
      "</translation></entry><entry id=\"1\"><translation id=\"1\">"
      "<text>ma&#x10D;ka</text></translation></entry><entry id=\"2\">"
      "<translation id=\"1\"><text>ptica 5</text></translation></entry>"
      "<entry id=\"3\"><translation id=\"1\"><text>\xC5\xBD"
      "ABA</text>"
      "</translation></entry></entries></kvtml>";
  const ChosenList list = choose_word_list(file("mix.kvtml", two_languages));
  EXPECT_EQ(list.error, "");
  // The frog entry gives its Slovene word, the character reference &#x10D; becomes č, and ŽABA is
  // the same word as žaba once both are in the list's spelling. The repeat is dropped without
  // being counted as refused; only "ptica 5" is.
  EXPECT_EQ(list.words, (std::vector<std::string>{"zABA", "MAcKA"}));
  EXPECT_EQ(list.refused, 1);
  EXPECT_EQ(list.first_refused, "ptica 5");
  EXPECT_NE(chosen_list_notice(list).find("ptica 5"), std::string::npos);
  // The file has no title of its own, so its name without the extension is used.
  EXPECT_EQ(list.title, "mix");
}

TEST_F(WordLists, EachKindOfValueFindsItsList) {
  const ClassList class_list{"Razred", {"MAcKA", "PES"}};
  // One code serves three cases, since a whole link, the part from "seznam=" on and the code alone
  // must all lead to the same list.
  const std::string code = class_list_code(class_list);
  struct Case {
    std::string value;
    std::string title;
    std::size_t first_words;  // how many of `words` to compare
    std::vector<std::string> words;
  };
  // With first_words 0 only the title is compared. In the text file "^" after a letter stands for
  // nothing by itself: mi^ka is read as MIcKA. The UTF-16 case gives its length, 12 bytes, because
  // the string would otherwise end at its first null byte; its bytes 61 01 are the letter š, low
  // byte first.
  const Case cases[] = {
      {"animals", "\xC5\xBDivali", 0, {}},
      {"\xC5\xBEivali", "\xC5\xBDivali", 0, {}},
      {"\xC5\xBDIVALI", "\xC5\xBDivali", 0, {}},
      {"animals.kvtml", "\xC5\xBDivali", 0, {}},
      {"sadje", "Sadje", 0, {}},
      {"glavna mesta", "Glavna mesta", 0, {}},
      {(kde_lists / "fruits.kvtml").string(), "Sadje", 0, {}},
      {"https://ucilnica.example/pelomir/#seznam=" + code,
       "Razred",
       2,
       {"MAcKA", "PES"}},
      {"seznam=" + code, "Razred", 2, {"MAcKA", "PES"}},
      {code, "Razred", 2, {"MAcKA", "PES"}},
      {file("besede.txt", "miza\r\nmi^ka\r\nKRT\r\nKRT\r\nAB\r\n"),
       "besede",
       2,
       {"MIZA", "MIcKA"}},
      {file("utf16.txt", std::string("\xFF\xFE"
                                     "c\0"
                                     "a\0"
                                     "\x61\x01"
                                     "a\0\n\0",
                                     12)),
       "utf16",
       1,
       {"CAsA"}},
  };
  for (const Case& c : cases) {
    const ChosenList list = choose_word_list(c.value);
    EXPECT_EQ(list.error, "") << c.value;
    EXPECT_EQ(list.title, c.title) << c.value;
    // This has to stop the test, because the range below would otherwise run past the end of a
    // list that is too short.
    ASSERT_GE(list.words.size(), c.first_words) << c.value;
    EXPECT_EQ(std::vector<std::string>(list.words.begin(),
                                       list.words.begin() + c.first_words),
              c.words)
        << c.value;
  }
  EXPECT_EQ(choose_word_list("animals").words.size(), 111u);
  // A user of another language still finds the Slovene lists by their
  // Slovene names; `animals` is then the user's own list.
  ::setenv("LANGUAGE", "de", 1);
  EXPECT_EQ(choose_word_list("\xC5\xBEivali").title, "\xC5\xBDivali");
  // With LANGUAGE set to German the name still leads to the Slovene list, and the word count shows
  // that it was read and not merely found.
  EXPECT_EQ(choose_word_list("sadje").words.size(), 23u);
}

TEST_F(WordLists, AValueThatFindsNoListIsRefusedWithTheReason) {
  const ClassList class_list{"Razred", {"MAcKA", "PES"}};
  const std::string code = class_list_code(class_list);
  struct Case {
    std::string value;
    std::string reason;
  };
  // Once a value holds "seznam=" it is taken as a link, so a code one character short is called
  // damaged and not looked up as a file. A directory does exist, yet it gets the same answer as a
  // missing file.
  const Case cases[] = {
      {"#seznam=" + code.substr(0, code.size() - 1), "link is damaged"},
      {"seznam=", "link is damaged"},
      {"ptiči", "no such file, installed list or list link"},
      {file("empty.txt", ""), "no word a round can be played on"},
      {file("short.txt", "AB\r\n12345\r\n"),
       "no word a round can be played on"},
      {dir.string(), "no such file"},
  };
  for (const Case& c : cases) {
    const ChosenList list = choose_word_list(c.value);
    EXPECT_NE(list.error.find(c.reason), std::string::npos)
        << c.value << ": " << list.error;
  }
}

// A replay of six rounds on KDE's animals, each lost by eight signs that
// no word holds: every round's word is one of the list's, as the list
// spells it, and the word file is neither read nor made.
TEST_F(WordLists, AReplayOnAListPlaysOnlyItsWords) {
  const ChosenList list =
      choose_word_list((kde_lists / "animals.kvtml").string());
  ASSERT_EQ(list.error, "");
  std::set<std::string> spelt;
  // The report writes words with real Č, Š and Ž, while the list holds c, s and z for them, so the
  // list is brought to the report's spelling before the two are compared.
  for (const std::string& word : list.words) {
    spelt.insert(word_in_capitals(word));
  }
  // MIZA is there to be noticed: reading it in would change the word count, and writing the file
  // would change its bytes.
  write_bytes(dir / "BESEDE.TXT", "MIZA\r\n");
  std::string script;
  // Each digit is a wrong guess whatever the word is, so the script loses every round without
  // knowing the words. The Space after the sixth round opens another, but that one never ends and
  // so adds no round_end event.
  for (int round = 0; round < 6; ++round) {
    script += "wait 1\n";
    for (const char sign : std::string("12345678")) {
      script += std::string("key ") + sign + "\nwait 4\n";
    }
    script += "wait 12\nkey Space\n";
  }
  script += "wait 1\n";
  ReplayOptions options;
  options.script_text = script;
  options.dir = dir.string();
  options.start_clock_ticks = 4242;
  options.given_list = list.words;
  const ReplayResult result = run_replay(options);
  ASSERT_EQ(result.exit_status, 0) << result.message;
  const nlohmann::json report = nlohmann::json::parse(result.report);
  // This is the size of the animals list alone, the same 111 as in the test of the list's names.
  EXPECT_EQ(report["word_count"], 111);
  std::vector<std::string> played;
  bool caron = false;
  for (const nlohmann::json& event : report["events"]) {
    if (event["type"] == "round_end") {
      const std::string word = event["word"];
      EXPECT_TRUE(spelt.count(word)) << word;
      // The byte pairs are Č, Š and Ž in UTF-8. One such word among the six is enough to show that
      // the marks survive the way from the list file to the report.
      caron = caron || word.find("\xC4\x8C") != std::string::npos ||
              word.find("\xC5\xA0") != std::string::npos ||
              word.find("\xC5\xBD") != std::string::npos;
      played.push_back(word);
    }
  }
  EXPECT_EQ(played.size(), 6u) << result.report;
  // A set drops repeats, so equal sizes mean that no word was played twice in the six rounds.
  EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(),
            played.size());
  EXPECT_TRUE(caron) << "no word with Č, Š or Ž among the rounds";
  EXPECT_EQ(read_bytes(dir / "BESEDE.TXT"), "MIZA\r\n");
}

}  // namespace
}  // namespace pelomir
