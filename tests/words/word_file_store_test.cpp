// SPDX-License-Identifier: GPL-2.0-or-later
// A machine that keeps the word file in a store of its own (the web
// edition's browser storage) is told of every appended own word, holds
// its store from before the append until after it however it ends, and a
// store that is full or refused leaves the word played but not kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/game.h"
#include "game/round_events.h"
#include "machine/code_page.h"
#include "machine/pc_keys.h"
#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

class StoringMachine : public VirtualMachine {
 public:
  explicit StoringMachine(int answer) : answer_(answer) {}
  void word_file_change_begins(const std::string& path) override {
    events.push_back("begins " + path);
    // What another tab stored meanwhile arrives here.
    if (!fresh_bytes.empty()) {
      std::FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(fresh_bytes.data(), 1, fresh_bytes.size(), file);
      std::fclose(file);
    }
  }
  void word_file_change_ended() override { events.emplace_back("ended"); }
  int word_file_appended(const std::string& path) override {
    asked.push_back(path);
    events.push_back("appended " + path);
    return answer_;
  }
  std::vector<std::string> asked;
  std::vector<std::string> events;
  std::string fresh_bytes;

 private:
  int answer_;
};

class WordFileStore : public GameDirTest {
 protected:
  // F2 and `word` typed at the first letter prompt, then Esc twice.
  ProgramEnded play_own_word(StoringMachine& machine, const std::string& word) {
    const std::uint64_t second = 582;
    std::uint64_t at = second;
    const auto press = [&](const KeyEvent& key) {
      machine.add_action(at, [key](VirtualMachine& vm) { vm.press_key(key); });
      at += second;
    };
    press(*pc_key_from_name("F2"));
    for (const char32_t c : utf8_decode(word)) {
      press(*pc_key_from_character(c));
    }
    press(*pc_key_from_name("Enter"));
    press(*pc_key_from_name("Esc"));
    press(*pc_key_from_name("Esc"));
    machine.end_when_actions_done(true);
    machine.set_time_limit(at + 100 * second);
    System system(machine);
    auto game = std::make_unique<Game>(system);
    game->words.file_path = word_path();
    game->observer = [this](const RoundEvent& event) {
      if (const auto* own = std::get_if<OwnWordEntered>(&event)) {
        own_words.push_back(*own);
      }
    };
    try {
      run_game(*game);
    } catch (const ProgramEnded& end) {
      return end;
    }
    return ProgramEnded{-1, "run_game returned", false, ""};
  }
  std::vector<OwnWordEntered> own_words;
};

TEST_F(WordFileStore, EveryAddedWordIsStoredOnce) {
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(0);
  const ProgramEnded end = play_own_word(machine, "HIŠA");
  EXPECT_EQ(end.error_number, 0) << end.message;
  EXPECT_EQ(machine.asked, std::vector<std::string>{word_path()});
  // A file of plain capitals is the user's: the word goes in as UTF-8.
  EXPECT_EQ(read_bytes(word_file()),
            "MIZA\r\nHI\xC5\xA0"
            "A\r\n");
  ASSERT_EQ(own_words.size(), 1U);
  EXPECT_EQ(own_words[0].result, OwnWordResult::added);
}

TEST_F(WordFileStore, TheStoreIsHeldFromBeforeTheAppendUntilAfterIt) {
  struct Case {
    const char* name;
    std::string word;
    int answer;
    bool appended;
  };
  const Case cases[] = {
      {"added", "HIŠA", 0, true},
      {"already_listed", "miza", 0, false},
      {"store_full", "HIŠA", ENOSPC, true},
  };
  for (const Case& c : cases) {
    write_bytes(word_file(), "MIZA\r\n");
    StoringMachine machine(c.answer);
    play_own_word(machine, c.word);
    std::vector<std::string> want{"begins " + word_path()};
    if (c.appended) {
      want.push_back("appended " + word_path());
    }
    want.emplace_back("ended");
    EXPECT_EQ(machine.events, want) << c.name;
  }
}

TEST_F(WordFileStore, TheWordLandsOnTheFileAsTheStoreHoldsItNow) {
  // This game read MIZA alone; another tab added KRT before the F2.
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(0);
  machine.fresh_bytes = "MIZA\r\nKRT\r\n";
  const ProgramEnded end = play_own_word(machine, "HIŠA");
  EXPECT_EQ(end.error_number, 0) << end.message;
  EXPECT_EQ(read_bytes(word_file()),
            "MIZA\r\nKRT\r\nHI\xC5\xA0"
            "A\r\n");
}

TEST_F(WordFileStore, AWordAlreadyListedIsNotStoredAgain) {
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(0);
  const ProgramEnded end = play_own_word(machine, "miza");
  EXPECT_EQ(end.error_number, 0) << end.message;
  EXPECT_TRUE(machine.asked.empty());
  EXPECT_EQ(read_bytes(word_file()), "MIZA\r\n");
}

// The round goes on with the word; the game ends only with Esc.
TEST_F(WordFileStore, AStoreThatRefusesLeavesTheWordPlayedButNotKept) {
  for (const int refusal : {ENOSPC, EIO}) {
    write_bytes(word_file(), "MIZA\r\n");
    own_words.clear();
    StoringMachine machine(refusal);
    const ProgramEnded end = play_own_word(machine, "HIŠA");
    EXPECT_EQ(end.error_number, 0) << end.message;
    EXPECT_EQ(machine.asked.size(), 1u);
    ASSERT_EQ(own_words.size(), 1U);
    EXPECT_EQ(own_words[0].result, OwnWordResult::not_kept);
    EXPECT_EQ(own_words[0].why_not_kept, NotKept::storage_refused);
  }
}

}  // namespace
}  // namespace pelomir
