// SPDX-License-Identifier: GPL-2.0-or-later
// What the game's tests share: a directory of their own for BESEDE.TXT,
// replays run in-process, and reading the screen back as text cells and
// palette indices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/load_words.h"
#include "machine/machine.h"
#include "platform/virtual/virtual_machine.h"
#include "replay/replay.h"
#include "services/system.h"
#include "support/files.h"
#include "support/glyphs.h"
#include "words/word_list.h"

namespace pelomir {

// The characters the cells show, printable ASCII first. A caron mark over
// a cell covers its top two lines, so a cell that matches no glyph whole
// is matched without them. '\x7f' stands for a cell no glyph fits.
// `last_line` leaves out lines a frame runs through.
inline std::string cell_text(const Pixels& pixels, int row, int column,
                             int length, int last_line = 15) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    char found = '\x7f';
    for (const auto& [first, last] :
         {std::pair{0, last_line}, std::pair{2, last_line}}) {
      for (int code = 32; code < 127 && found == '\x7f'; ++code) {
        if (cell_lit_as(pixels, row, c, static_cast<std::uint8_t>(code), first,
                        last)) {
          found = static_cast<char>(code);
        }
      }
    }
    text.push_back(found);
  }
  return text;
}

// The colour of the lit pixels of a cell (0 for a blank cell).
inline int cell_colour(const Pixels& pixels, int row, int column) {
  for (int y = 16 * (row - 1) + 2; y < 16 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (pixel_of(pixels, x, y) != 0) {
        return pixel_of(pixels, x, y);
      }
    }
  }
  return 0;
}

struct Replay {
  ReplayResult result;
  nlohmann::json report;

  // The divisors of every note, in order.
  std::vector<int> divisors() const {
    std::vector<int> list;
    for (const auto& tone : report["tones"]) {
      list.push_back(tone["divisor"].get<int>());
    }
    return list;
  }
  int count_divisor(int divisor) const {
    int count = 0;
    for (const int d : divisors()) {
      count += d == divisor ? 1 : 0;
    }
    return count;
  }
  const Pixels& screen() const { return result.screen; }
};

// Divisors of the game's signals.
inline constexpr int file_signal_divisor = 282;  // O6C32
inline constexpr int letter_tone_divisor = 451;  // O5E32
inline constexpr int too_long_divisor = 564;     // O5C32
inline constexpr int vowel_tone_divisor = 18078;
inline constexpr int repeat_tone_divisor = 6026;

// A test with a working directory of its own, where BESEDE.TXT is read
// and written.
class GameDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') {
        c = '_';
      }
    }
    dir = std::filesystem::path(PELOMIR_TEST_OUTPUT) / "game" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  std::filesystem::path word_file() const { return dir / "BESEDE.TXT"; }
  std::string word_path() const { return word_file().string(); }
  void write_words(const std::string& bytes) const {
    write_bytes(word_file(), bytes);
  }
  std::string words_on_disk() const { return read_bytes(word_file()); }
  // The word list a game loads from this directory's word file.
  WordList load_word_file() const {
    VirtualMachine machine;
    System system(machine);
    WordList words;
    words.file_path = word_path();
    load_word_list(system, words);
    return words;
  }

  Replay replay(const std::string& script, std::uint32_t ticks = 0) const {
    ReplayOptions options;
    options.script_text = script;
    options.dir = dir.string();
    options.start_clock_ticks = ticks;
    Replay run;
    run.result = run_replay(options);
    if (!run.result.report.empty()) {
      run.report = nlohmann::json::parse(run.result.report);
    }
    return run;
  }

  std::filesystem::path dir;
};

}  // namespace pelomir
