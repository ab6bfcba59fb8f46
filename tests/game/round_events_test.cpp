// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events: the pattern of a hidden word, the letter code read
// as UTF-8, the end screen's rate, and the events whole games tell, read
// from the replay report (each with its moment and its sentence).
#include "game/round_events.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/game_test_support.h"

namespace pelomir {
namespace {

using Json = nlohmann::json;

TEST(RoundEvents, PatternHidesWhatIsNotRevealedAndKeepsBlanks) {
  const struct {
    const char* word;
    const char* revealed;
    const char* pattern;
  } cases[] = {
      {"KRT", "", "___"},
      {"KRT", "K", "K__"},
      {"KRT", "BKQ", "K__"},
      {"PITNA VODA", "A", "____A ___A"},
      {"PITNA VODA", "PITNAVOD", "PITNA VODA"},
      // The letter code's c is Č, and no C.
      {"zIcNICA", "cz", "Ž_Č____"},
      {"zIcNICA", "C", "_____C_"},
      {" A  B ", "B", " _  B "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(word_pattern(c.word, c.revealed), c.pattern) << c.word;
  }
}

TEST(RoundEvents, LetterCodeReadsAsUtf8Capitals) {
  const struct {
    const char* code;
    const char* text;
  } cases[] = {
      {"zIcNICA", "ŽIČNICA"}, {"s", "Š"},     {"c", "Č"},
      {"KRT", "KRT"},         {"-|1", "-|1"}, {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(letter_code_to_utf8(c.code), c.text) << c.code;
  }
}

TEST(RoundEvents, StatisticsRateIsRoundedAsTheScreenShowsIt) {
  const struct {
    int played;
    int guessed;
    double percent;
  } cases[] = {
      {1, 1, 100.0},
      {2, 0, 0.0},
      {4, 3, 75.0},
      {3, 1, 33.33},
      {3, 2, 66.67},
      {8, 1, 12.5},
      {18, 1, 5.56},
      {16, 1, 6.25},
      // Halves round up, as the mask rounds them.
      {32, 1, 3.13},
      {7, 6, 85.71},
  };
  for (const auto& c : cases) {
    const StatisticsShown shown = statistics_of(c.played, c.guessed);
    EXPECT_EQ(shown.rounds_played, c.played);
    EXPECT_EQ(shown.words_guessed, c.guessed);
    EXPECT_DOUBLE_EQ(shown.percent, c.percent) << c.guessed << "/" << c.played;
  }
}

constexpr std::string_view start = "wait 1\n";

std::string keys(std::string_view characters, double seconds = 1.5) {
  std::string script;
  for (const char c : characters) {
    script +=
        "key " + std::string(1, c) + "\nwait " + std::to_string(seconds) + "\n";
  }
  return script;
}
std::string key(std::string_view name, double seconds = 1.5) {
  return "key " + std::string(name) + "\nwait " + std::to_string(seconds) +
         "\n";
}
// F2 and an own word, ended with Enter.
std::string own_word(std::string_view text) {
  return key("F2", 0.5) + "type " + std::string(text) + "\n" + key("Enter");
}

class RoundEventsGame : public GameDirTest {
 protected:
  // The events of a run, after checking what every run's events share:
  // each has a spoken sentence at the same moment, and the moments never
  // go back nor pass the run's end.
  Json events_of(const std::string& script) {
    run = replay(script);
    EXPECT_EQ(run.result.exit_status, 0) << run.result.message;
    const Json& events = run.report["events"];
    const Json& spoken = run.report["spoken"];
    EXPECT_EQ(events.size(), spoken.size());
    double last = 0.0;
    for (std::size_t i = 0; i < events.size() && i < spoken.size(); ++i) {
      const double at = events[i]["at"].get<double>();
      EXPECT_EQ(spoken[i]["at"].get<double>(), at) << i;
      EXPECT_FALSE(spoken[i]["text"].get<std::string>().empty()) << i;
      EXPECT_GE(at, last) << i;
      last = at;
    }
    EXPECT_LE(last, run.report["seconds"].get<double>());
    return events;
  }
  // The event without its moment, for comparing whole events.
  static Json without_at(Json event) {
    event.erase("at");
    return event;
  }
  std::string sentence(std::size_t i) const {
    return run.report["spoken"][i]["text"].get<std::string>();
  }

  Replay run;
};

TEST_F(RoundEventsGame, WonRoundTellsEachLetterTheEndAndTheStatistics) {
  write_words("KRT\r\n");
  const Json events =
      events_of(std::string(start) + keys("AKKBRT") + key("Esc") + key("x"));
  const std::vector<Json> expected = {
      {{"type", "round"},
       {"length", 3},
       {"pattern", "___"},
       {"vowel_lock", 2},
       {"word_count", 1},
       {"word_index", 1}},
      {{"type", "letter"},
       {"letter", "A"},
       {"result", "vowel_refused"},
       {"positions", Json::array()},
       {"pattern", "___"},
       {"mistakes", 1}},
      // The second letter of a lock of two: vowels are allowed after it.
      {{"type", "letter"},
       {"letter", "K"},
       {"result", "hit"},
       {"positions", {1}},
       {"pattern", "K__"},
       {"mistakes", 1},
       {"vowels_allowed", true}},
      {{"type", "letter"},
       {"letter", "K"},
       {"result", "repeat"},
       {"positions", Json::array()},
       {"pattern", "K__"},
       {"mistakes", 1}},
      {{"type", "letter"},
       {"letter", "B"},
       {"result", "miss"},
       {"positions", Json::array()},
       {"pattern", "K__"},
       {"mistakes", 2}},
      {{"type", "letter"},
       {"letter", "R"},
       {"result", "hit"},
       {"positions", {2}},
       {"pattern", "KR_"},
       {"mistakes", 2}},
      {{"type", "letter"},
       {"letter", "T"},
       {"result", "hit"},
       {"positions", {3}},
       {"pattern", "KRT"},
       {"mistakes", 2}},
      // KRT was the one word: none is left for another round.
      {{"type", "round_end"},
       {"outcome", "won"},
       {"word", "KRT"},
       {"mistakes", 2},
       {"no_word_left", true}},
      {{"type", "statistics"},
       {"rounds_played", 1},
       {"words_guessed", 1},
       {"percent", 100.0}},
  };
  ASSERT_EQ(events.size(), expected.size()) << events.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(without_at(events[i]), expected[i]) << i;
  }
  // Each letter is told when its key has been read: A was pressed 1 s into
  // the run, K 1.5 s later; the end comes with the last letter.
  EXPECT_GE(events[1]["at"].get<double>(), 1.0);
  EXPECT_LT(events[1]["at"].get<double>(), 2.5);
  EXPECT_GE(events[2]["at"].get<double>(), 2.5);
  EXPECT_EQ(events[7]["at"], events[6]["at"]);
  EXPECT_EQ(sentence(0),
            "Nova beseda, tri črke: prazno, prazno, prazno. Prvi dve črki, ki "
            "ju izbereš, ne smeta biti samoglasnika.");
  EXPECT_EQ(sentence(2),
            "K je na prvem mestu. K, prazno, prazno. Zdaj lahko izbereš tudi "
            "samoglasnike.");
  EXPECT_EQ(sentence(7),
            "Čestitke, beseda KRT je uganjena z dvema napakama! Besed za nov "
            "krog ni več: katera koli tipka konča igro.");
}

TEST_F(RoundEventsGame, PhraseKeepsItsBlankAndCaronLettersAreThemselves) {
  write_words("PITNA VODA\r\nsOLA\r\n");
  // The first draw at these ticks is the phrase; the second, after the
  // interlude, the other word.
  const Json events =
      events_of(std::string(start) + keys("BCFGA") + key("Esc") + key("x"));
  ASSERT_GE(events.size(), 6U) << events.dump();
  EXPECT_EQ(events[0]["pattern"], "_____ ____");
  EXPECT_EQ(events[0]["length"], 9);
  EXPECT_EQ(events[0]["vowel_lock"], 4);
  EXPECT_EQ(without_at(events[5]), (Json{{"type", "letter"},
                                         {"letter", "A"},
                                         {"result", "hit"},
                                         {"positions", {5, 10}},
                                         {"pattern", "____A ___A"},
                                         {"mistakes", 4}}));

  write_words("sOLA\r\n");
  const Json school =
      events_of(std::string(start) + key("š") + key("Esc") + key("x"));
  ASSERT_GE(school.size(), 2U) << school.dump();
  EXPECT_EQ(school[1]["letter"], "Š");
  EXPECT_EQ(school[1]["pattern"], "Š___");
  EXPECT_EQ(school[1]["positions"], Json({1}));
}

TEST_F(RoundEventsGame, LossCountsEveryMistakeAndTellsTheWord) {
  write_words("KRT\r\n");
  const Json events = events_of(std::string(start) + keys("BCDFGHJL", 2.0) +
                                key("Esc") + key("x"));
  ASSERT_EQ(events.size(), 11U) << events.dump();
  for (int m = 1; m <= 8; ++m) {
    EXPECT_EQ(events[static_cast<std::size_t>(m)]["result"], "miss");
    EXPECT_EQ(events[static_cast<std::size_t>(m)]["mistakes"], m);
  }
  EXPECT_EQ(without_at(events[9]), (Json{{"type", "round_end"},
                                         {"outcome", "lost"},
                                         {"word", "KRT"},
                                         {"mistakes", 8},
                                         {"no_word_left", true}}));
  EXPECT_EQ(sentence(8), "Črke L ni. Osem napak od osmih.");
  EXPECT_EQ(sentence(9),
            "Beseda je bila KRT. Besed za nov krog ni več: katera koli tipka "
            "konča igro.");
  EXPECT_EQ(without_at(events[10]), (Json{{"type", "statistics"},
                                          {"rounds_played", 1},
                                          {"words_guessed", 0},
                                          {"percent", 0.0}}));
}

TEST_F(RoundEventsGame, OwnWordsTellWhatBecameOfThem) {
  const struct {
    const char* what;
    const char* typed;
    const char* text;
    const char* result;
    int word_count;  // in the round that follows; 0 for none
    int word_index;
  } cases[] = {
      {"a new word", "MIZA", "MIZA", "added", 3, 0},
      {"a word in the file", "OSA", "OSA", "present", 2, 2},
      {"caron letters", "ŽIČNICA", "ŽIČNICA", "added", 3, 0},
      {"a word too short", "AB", "AB", "withdrawn", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_words("KRT\r\nOSA\r\n");
    // Esc at the prompt or in the interlude: no round counts, so the game
    // ends without statistics.
    const Json events =
        events_of(std::string(start) + own_word(c.typed) + key("Esc"));
    ASSERT_GE(events.size(), 4U) << events.dump();
    EXPECT_EQ(events[0]["type"], "round");
    // F2 opens the entry; its end tells what became of the word.
    EXPECT_EQ(without_at(events[1]), (Json{{"type", "own_word_entry"}}));
    EXPECT_EQ(
        without_at(events[2]),
        (Json{{"type", "own_word"}, {"text", c.text}, {"result", c.result}}));
    ASSERT_EQ(events.size(), 4U) << events.dump();
    if (c.word_count == 0) {
      EXPECT_EQ(without_at(events[3]), (Json{{"type", "round_end"},
                                             {"outcome", "withdrawn"},
                                             {"word", c.text},
                                             {"mistakes", 0}}));
      continue;
    }
    EXPECT_EQ(events[3]["type"], "round");
    EXPECT_EQ(events[3]["word_count"], c.word_count);
    EXPECT_EQ(events[3]["pattern"],
              word_pattern(
                  std::string(c.typed) == "ŽIČNICA" ? "zIcNICA" : c.typed, ""));
    if (c.word_index != 0) {
      EXPECT_EQ(events[3]["word_index"], c.word_index);
    } else {
      // An added word keeps the index of the word drawn for the round.
      EXPECT_EQ(events[3]["word_index"], events[0]["word_index"]);
    }
  }
}

TEST_F(RoundEventsGame, OwnWordOnAFullListIsPlayedUnstored) {
  std::string file;
  for (int i = 1; i <= word_file_load_limit; ++i) {
    file += "BESEDA" + std::to_string(i) + "\r\n";
  }
  write_words(file);
  // NOVA fills the list to its last place (unwritten: the file is as long
  // as a run reads); the next own word finds it full.
  const Json events =
      events_of(std::string(start) + own_word("NOVA") + keys("NVXOA") +
                key("x") + own_word("DRUGA") + key("Esc") + key("x"));
  std::vector<Json> own_words;
  std::vector<Json> rounds;
  for (const Json& event : events) {
    if (event["type"] == "own_word") {
      own_words.push_back(without_at(event));
    }
    if (event["type"] == "round") {
      rounds.push_back(event);
    }
  }
  ASSERT_EQ(own_words.size(), 2U) << events.dump();
  EXPECT_EQ(own_words[0]["result"], "not_kept");
  EXPECT_EQ(
      own_words[1],
      (Json{{"type", "own_word"}, {"text", "DRUGA"}, {"result", "full"}}));
  ASSERT_EQ(rounds.size(), 4U) << events.dump();
  EXPECT_EQ(rounds[1]["word_count"], word_list_capacity);
  EXPECT_EQ(rounds[3]["word_count"], word_list_capacity);
  EXPECT_EQ(rounds[3]["pattern"], "_____");
}

TEST_F(RoundEventsGame, WordTooLongForTheScreenIsRefusedWithoutARound) {
  write_words("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\r\n");
  // The only word is refused; after the interlude no word is left, and the
  // statistics count the refused round as played.
  const Json events = events_of(std::string(start) + key("x") + key("x"));
  ASSERT_EQ(events.size(), 2U) << events.dump();
  EXPECT_EQ(without_at(events[0]),
            (Json{{"type", "round_end"},
                  {"outcome", "refused"},
                  {"word", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"},
                  {"mistakes", 0},
                  {"no_word_left", true}}));
  EXPECT_EQ(without_at(events[1]), (Json{{"type", "statistics"},
                                         {"rounds_played", 1},
                                         {"words_guessed", 0},
                                         {"percent", 0.0}}));
}

TEST_F(RoundEventsGame, EscAtThePromptEndsWithoutARoundEnd) {
  write_words("KRT\r\nOSA\r\n");
  const Json events = events_of(std::string(start) + keys("K") + key("x") +
                                key("Esc") + key("x"));
  ASSERT_FALSE(events.empty());
  for (const Json& event : events) {
    EXPECT_NE(event["type"], "round_end") << event.dump();
    EXPECT_NE(event["type"], "statistics") << event.dump();
  }
}

}  // namespace
}  // namespace pelomir
