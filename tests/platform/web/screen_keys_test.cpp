// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keyboard: its rows in the Slovene layout's order, and
// for every key the PC key the game receives, as the physical key gives
// it on a PC with the Slovene layout.
#include "platform/web/screen_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/web/page_layout.h"

namespace pelomir {
namespace {

std::string row_labels(int row) {
  std::string labels;
  for (const ScreenKey& key : screen_keys()) {
    if (key.row == row) {
      labels += labels.empty() ? "" : " ";
      labels += key.label;
    }
  }
  return labels;
}

TEST(ScreenKeys, TheSloveneRows) {
  EXPECT_EQ(row_labels(0), "Q W E R T Z U I O P Š");
  EXPECT_EQ(row_labels(1), "A S D F G H J K L Č Ž");
  EXPECT_EQ(row_labels(2), "Y X C V B N M");
  EXPECT_EQ(row_labels(3), "Lastna beseda  ⌫ Vnos Konec");
}

struct KeyCase {
  std::string label;
  std::uint8_t code;  // code page 852, 0 for an extended key
  std::uint8_t scan;
};

TEST(ScreenKeys, EachKeyGivesWhatItsPhysicalKeyGives) {
  const std::vector<KeyCase> cases = {
      {"Q", 'q', 16},   {"W", 'w', 17},  {"E", 'e', 18},
      {"R", 'r', 19},   {"T", 't', 20},  {"Z", 'z', 21},
      {"U", 'u', 22},   {"I", 'i', 23},  {"O", 'o', 24},
      {"P", 'p', 25},   {"Š", 0xE7, 26}, {"A", 'a', 30},
      {"S", 's', 31},   {"D", 'd', 32},  {"F", 'f', 33},
      {"G", 'g', 34},   {"H", 'h', 35},  {"J", 'j', 36},
      {"K", 'k', 37},   {"L", 'l', 38},  {"Č", 0x9F, 39},
      {"Ž", 0xA7, 43},  {"Y", 'y', 44},  {"X", 'x', 45},
      {"C", 'c', 46},   {"V", 'v', 47},  {"B", 'b', 48},
      {"N", 'n', 49},   {"M", 'm', 50},  {"Lastna beseda", 0, 60},
      {"", ' ', 57},    {"⌫", 8, 14},    {"Vnos", 13, 28},
      {"Konec", 27, 1},
  };
  std::map<std::string, KeyCase> wanted;
  for (const KeyCase& c : cases) {
    wanted[c.label] = c;
  }
  ASSERT_EQ(screen_keys().size(), wanted.size());
  for (const ScreenKey& key : screen_keys()) {
    const auto found = wanted.find(key.label);
    ASSERT_NE(found, wanted.end()) << key.label;
    const std::optional<KeyEvent> event = screen_key_event(key);
    ASSERT_TRUE(event.has_value()) << key.label;
    EXPECT_EQ(event->code, found->second.code) << key.label;
    EXPECT_EQ(event->scan, found->second.scan) << key.label;
    EXPECT_FALSE(event->press_only) << key.label;
  }
}

// Every row fills the grid's 22 half keys without a gap or an overlap
// (the third row's seven keys centred), and every key has a name a
// screen reader can say.
TEST(ScreenKeys, RowsFillTheGrid) {
  std::map<int, std::vector<const ScreenKey*>> rows;
  for (const ScreenKey& key : screen_keys()) {
    rows[key.row].push_back(&key);
    const std::string name = key.name != nullptr ? key.name : key.label;
    EXPECT_FALSE(name.empty()) << "key " << key.key;
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(keyboard_rows));
  for (const auto& [row, keys] : rows) {
    int column = row == 2 ? 4 : 0;
    for (const ScreenKey* key : keys) {
      EXPECT_EQ(key->column, column) << key->label;
      EXPECT_GE(key->span, 2) << key->label;
      column += key->span;
    }
    EXPECT_EQ(column, row == 2 ? keyboard_columns - 4 : keyboard_columns)
        << "row " << row;
  }
}

}  // namespace
}  // namespace pelomir
