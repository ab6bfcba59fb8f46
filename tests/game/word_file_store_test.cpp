// SPDX-License-Identifier: GPL-2.0-or-later
// A machine that keeps the word file in a store of its own (the web
// edition's browser storage) is told of every appended own word, and a
// store that is full or refused ends the game as a full disk does.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/word_list.h"
#include "machine/code_page.h"
#include "machine/pc_keys.h"
#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"

namespace pelomir {
namespace {

class StoringMachine : public VirtualMachine {
 public:
  explicit StoringMachine(int answer) : answer_(answer) {}
  int word_file_appended(const std::string& path) override {
    asked.push_back(path);
    return answer_;
  }
  std::vector<std::string> asked;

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
    try {
      run_game(*game);
    } catch (const ProgramEnded& end) {
      return end;
    }
    return ProgramEnded{-1, "run_game returned", false};
  }
};

TEST_F(WordFileStore, EveryAddedWordIsStoredOnce) {
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(0);
  const ProgramEnded end = play_own_word(machine, "HIŠA");
  EXPECT_EQ(end.error_number, 0) << end.message;
  EXPECT_EQ(machine.asked, std::vector<std::string>{word_path()});
  EXPECT_EQ(read_bytes(word_file()), "MIZA\r\nHIsA\r\n");
}

TEST_F(WordFileStore, AWordAlreadyListedIsNotStoredAgain) {
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(0);
  const ProgramEnded end = play_own_word(machine, "miza");
  EXPECT_EQ(end.error_number, 0) << end.message;
  EXPECT_TRUE(machine.asked.empty());
  EXPECT_EQ(read_bytes(word_file()), "MIZA\r\n");
}

TEST_F(WordFileStore, AFullStoreEndsTheGameAsAFullDisk) {
  write_bytes(word_file(), "MIZA\r\n");
  StoringMachine machine(ENOSPC);
  const ProgramEnded end = play_own_word(machine, "HIŠA");
  EXPECT_EQ(end.error_number, error_disk_full);
  EXPECT_NE(end.message.find("Disk je poln"), std::string::npos) << end.message;
  EXPECT_NE(end.message.find(word_path()), std::string::npos) << end.message;
  EXPECT_EQ(machine.asked.size(), 1u);
}

}  // namespace
}  // namespace pelomir
