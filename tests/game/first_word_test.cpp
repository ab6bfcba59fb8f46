// SPDX-License-Identifier: GPL-2.0-or-later
// A word given at start (--word) through whole replays: the first round is
// played on it with its own round screen, the word file stays as it was,
// the entry number is the word's own or empty, and later rounds draw from
// the list without giving the word again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "replay/screenshot.h"
#include "support/game_test_support.h"
#include "words/given_word.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

constexpr std::string_view start = "wait 1\n";
constexpr int counter_colour = 1;

std::string keys(std::string_view characters) {
  std::string script;
  for (const char c : characters) {
    script += "key " + std::string(1, c) + "\nwait 1.5\n";
  }
  return script;
}

class FirstWord : public GameDirTest {
 protected:
  // A replay started with --word `typed`.
  Replay replay_with(std::string_view typed, const std::string& script) {
    const GivenWord given = read_given_word(typed);
    EXPECT_EQ(given.refusal, WordRefusal::none) << typed;
    ReplayOptions options;
    options.script_text = script;
    options.dir = dir.string();
    options.first_word = given.word;
    Replay run;
    run.result = run_replay(options);
    EXPECT_EQ(run.result.exit_status, 0) << run.result.message;
    run.report = nlohmann::json::parse(run.result.report);
    return run;
  }
  std::string shot(const std::string& name) const {
    return "shot " + (dir / name).string() + "\n";
  }
  Pixels read_shot(const std::string& name) const {
    const std::optional<Pixels> pixels = read_screen_png((dir / name).string());
    EXPECT_TRUE(pixels.has_value()) << name;
    return pixels.value_or(Pixels{});
  }
};

// The entry number's four cells; the bottom of the screen frame runs
// through the lines below 12.
std::string entry_number(const Pixels& p) {
  return cell_text(p, 27, 50, 4, 12);
}

TEST_F(FirstWord, GivenWordIsPlayedFirstAndTheWordFileIsNotWritten) {
  // ŽIRAFA: three consonants, so the fourth letter must be a miss.
  const std::string play = std::string(start) + shot("round.png") +
                           keys("rfk") + "key ž\nwait 1.5\n" + keys("ia");
  const Replay won = replay_with("žirafa", play);
  const Pixels round = read_shot("round.png");
  EXPECT_EQ(cell_text(round, 10, 3, 12), "- - - - - - ");
  EXPECT_EQ(cell_text(round, 13, 2, 9), "201 besed");
  EXPECT_EQ(cell_colour(round, 13, 2), counter_colour);
  EXPECT_EQ(entry_number(round), "    ");
  EXPECT_EQ(cell_text(round, 29, 20, 4), "<F2>");

  const nlohmann::json& first = won.report["rounds"][0];
  EXPECT_EQ(first["word"], "zIRAFA");
  EXPECT_EQ(first["word_index"], 0);
  EXPECT_EQ(first["outcome"], "won");
  EXPECT_EQ(first["mistakes"], 1);
  EXPECT_EQ(won.report["word_count"], 201);
  EXPECT_EQ(won.report["rounds_played"], 1);
  EXPECT_EQ(won.report["words_guessed"], 1);
  // Ž with its caron mark, and the letters of the word in their cells.
  EXPECT_EQ(cell_text(won.screen(), 10, 3, 11), "Z I R A F A");
  EXPECT_FALSE(std::filesystem::exists(word_file()));

  // The first thing a listener hears is that round, on the given word:
  // six letters, none found, the entry number empty.
  const nlohmann::json& events = won.report["events"];
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["type"], "round");
  EXPECT_EQ(events[0]["length"], 6);
  EXPECT_EQ(events[0]["pattern"], "______");
  EXPECT_EQ(events[0]["word_count"], 201);
  EXPECT_EQ(events[0]["word_index"], 0);
  EXPECT_EQ(events.back()["type"], "round_end");
  EXPECT_EQ(events.back()["word"], "ŽIRAFA");
  EXPECT_EQ(events.back()["outcome"], "won");
}

TEST_F(FirstWord, SecondRoundDrawsFromTheList) {
  const Replay run = replay_with("žirafa", std::string(start) + keys("rfk") +
                                               "key ž\nwait 1.5\n" +
                                               keys("ia") + "key x\nwait 2\n");
  ASSERT_EQ(run.report["rounds"].size(), 2U);
  const nlohmann::json& second = run.report["rounds"][1];
  const int index = second["word_index"].get<int>();
  ASSERT_GE(index, 1);
  ASSERT_LE(index, 201);
  EXPECT_EQ(second["word"],
            std::string(builtin_words()[static_cast<std::size_t>(index - 1)]));
  EXPECT_EQ(second["outcome"], "unfinished");
  EXPECT_EQ(run.report["rounds_played"], 2);
  EXPECT_FALSE(std::filesystem::exists(word_file()));
}

// Never the same word twice in a run: the given word counts as given, so
// with one other word in the list the game ends after that one.
TEST_F(FirstWord, WordInTheListShowsItsEntryNumberAndIsNotDrawnAgain) {
  const std::string words = "VOL\r\nKRT\r\n";
  write_words(words);
  const Replay run = replay_with(
      "krt", std::string(start) + shot("round.png") + keys("krt") + "key x\n" +
                 std::string(start) + shot("second.png") + keys("vlo") +
                 "key x\nwait 2\n" + shot("end.png") + "key x\nwait 1\n");
  const Pixels round = read_shot("round.png");
  EXPECT_EQ(entry_number(round), "   2");
  EXPECT_EQ(cell_colour(round, 27, 53), counter_colour);
  EXPECT_EQ(cell_text(round, 13, 2, 9), "  2 besed");
  EXPECT_EQ(entry_number(read_shot("second.png")), "   1");

  ASSERT_EQ(run.report["rounds"].size(), 2U);
  EXPECT_EQ(run.report["rounds"][0]["word"], "KRT");
  EXPECT_EQ(run.report["rounds"][0]["word_index"], 2);
  EXPECT_EQ(run.report["rounds"][1]["word"], "VOL");
  EXPECT_EQ(run.report["rounds"][1]["word_index"], 1);
  EXPECT_EQ(run.report["words_guessed"], 2);
  // No word is left: the statistics, and the key after them ends the game.
  EXPECT_EQ(cell_text(read_shot("end.png"), 10, 10, 22),
            "UGANIL SI 2 OD 2 BESED");
  EXPECT_EQ(run.report["ended"], true);
  EXPECT_EQ(words_on_disk(), words);
}

// The round screen is built for the given word as for any: a phrase keeps
// its blank cells empty, and the vowel rule counts them.
TEST_F(FirstWord, PhraseShowsDashesOnlyForLetters) {
  const Replay run = replay_with("ab cd", std::string(start) + keys("a"));
  const Pixels& p = run.screen();
  EXPECT_EQ(cell_text(p, 10, 3, 10), "- -   - - ");
  // Five characters with the blank: the first four letters refuse vowels.
  EXPECT_EQ(run.report["rounds"][0]["mistakes"], 1);
  EXPECT_EQ(run.report["rounds"][0]["word"], "AB CD");
}

// F2 works before the first letter as in any round: the second player's
// word takes the place of the given one, with its entry number.
TEST_F(FirstWord, F2ReplacesTheGivenWordAsInAnyRound) {
  const Replay run = replay_with(
      "žirafa", std::string(start) + "key F2\nwait 1\ntype vol\nkey Enter\n" +
                    "wait 1\n" + shot("own.png"));
  EXPECT_EQ(run.report["rounds"][0]["word"], "VOL");
  EXPECT_EQ(run.report["rounds"][0]["word_index"], 33);
  EXPECT_EQ(entry_number(read_shot("own.png")), "  33");
  EXPECT_EQ(run.report["word_count"], 201);
  EXPECT_FALSE(std::filesystem::exists(word_file()));
}

}  // namespace
}  // namespace pelomir
