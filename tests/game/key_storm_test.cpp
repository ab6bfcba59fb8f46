// SPDX-License-Identifier: GPL-2.0-or-later
// Key storms: thousands of random keys through the replay tool, F2 and own
// words among them, over many rounds. The game must neither crash nor hang,
// its counters must stay consistent, and the word file may only gain whole
// CR LF lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/game_test_support.h"

namespace pelomir {
namespace {

const std::vector<std::string> key_names = {
    "Enter", "Backspace", "Tab", "Space", "F1",  "F2",   "F3",
    "F10",   "Left",      "Up",  "Home",  "End", "Shift"};
const std::vector<std::string> slovene_letters = {"č", "Č", "š", "Š",
                                                  "ž", "Ž", "ć", "Ć"};

// A script of `count` keys drawn from `seed`: mostly letters, some signs,
// special keys and caron letters, F2 followed by a typed own word, and Esc
// rarely enough that the storm lasts many rounds.
std::string storm_script(unsigned seed, int count) {
  std::mt19937 random(seed);
  auto chance = [&](double p) {
    return std::uniform_real_distribution<double>(0, 1)(random) < p;
  };
  auto pick = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const char* waits[] = {"0", "0.05", "0.3", "1.5"};
  std::string script;
  for (int i = 0; i < count; ++i) {
    std::string key;
    if (chance(0.0002)) {
      key = "Esc";
    } else if (chance(0.04)) {
      script += "key F2\nwait 0.1\n";
      const int length = pick(8);
      for (int k = 0; k < length; ++k) {
        script +=
            "key " + std::string(1, static_cast<char>('A' + pick(26))) + "\n";
      }
      // Esc would end the game when the F2 came too late to count.
      key = "Enter";
    } else if (chance(0.1)) {
      key = key_names[static_cast<std::size_t>(
          pick(static_cast<int>(key_names.size())))];
    } else if (chance(0.05)) {
      key = slovene_letters[static_cast<std::size_t>(pick(8))];
    } else if (chance(0.1)) {
      key = std::string(1, static_cast<char>(33 + pick(94)));
    } else {
      key = std::string(
          1, static_cast<char>((chance(0.5) ? 'A' : 'a') + pick(26)));
    }
    script += "key " + key + "\nwait " + waits[pick(4)] + "\n";
  }
  return script;
}

// Whether `after` is `before` followed by whole lines ending in CR LF.
::testing::AssertionResult gained_whole_lines(const std::string& before,
                                              const std::string& after) {
  if (after.compare(0, before.size(), before) != 0) {
    return ::testing::AssertionFailure() << "the file lost or changed bytes";
  }
  const std::string added = after.substr(before.size());
  std::size_t start = 0;
  while (start < added.size()) {
    const std::size_t end = added.find("\r\n", start);
    if (end == std::string::npos) {
      return ::testing::AssertionFailure() << "a line without CR LF";
    }
    const std::string line = added.substr(start, end - start);
    if (line.size() < 3 ||
        line.find_first_of("\r\n\x1a") != std::string::npos) {
      return ::testing::AssertionFailure() << "a broken line: " << line;
    }
    start = end + 2;
  }
  return ::testing::AssertionSuccess();
}

class KeyStormTest : public GameDirTest,
                     public ::testing::WithParamInterface<unsigned> {};

// A word file of `count` words of 1 to 12 letters, caron letters and
// phrases among them, so that the storm does not run out of words.
std::string storm_words(unsigned seed, int count) {
  std::mt19937 random(seed);
  const std::string letters = "ABCDEFGHIJKLMNOPRSTUVZcsz";
  std::string words;
  for (int i = 0; i < count; ++i) {
    const int length = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) {
      words += (k > 0 && random() % 9 == 0)
                   ? ' '
                   : letters[random() % letters.size()];
    }
    words += "\r\n";
  }
  return words;
}

TEST_P(KeyStormTest, SurvivesThousandsOfRandomKeys) {
  const std::string words = storm_words(GetParam(), 400);
  write_words(words);
  // The script stays beside the word file, to replay a failure by hand.
  const std::string script = storm_script(GetParam(), 3000);
  write_bytes(dir / "storm.txt", script);
  const Replay run = replay(script);
  ASSERT_FALSE(run.report.is_null()) << run.result.message;
  EXPECT_TRUE(run.report["error"].is_null()) << run.report["error"].dump();
  const int played = run.report["rounds_played"].get<int>();
  const int guessed = run.report["words_guessed"].get<int>();
  EXPECT_GE(guessed, 0);
  EXPECT_LE(guessed, played);
  EXPECT_GE(run.report["rounds"].size(), 20u)
      << "the storm should span many rounds";
  int won = 0;
  for (const auto& round : run.report["rounds"]) {
    won += round["outcome"] == "won" ? 1 : 0;
    EXPECT_LE(round["mistakes"].get<int>(), 8);
  }
  EXPECT_EQ(won, guessed);
  EXPECT_TRUE(gained_whole_lines(words, words_on_disk()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStormTest,
                         ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace pelomir
