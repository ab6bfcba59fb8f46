// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's keydown events as the game's PC key events, and which of
// them the page keeps from the browser.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

// Feeds made-up browser key presses to translate_browser_key and starts_game and checks the
// answers. A press ends in one of three ways: as a PC key event for the game, as a full screen
// toggle, or left to the browser. Tables built with the helpers plain and with drive the first and
// the last, while Alt+Enter has a test of its own.
struct KeyCase {
  std::string what;
  BrowserKey key;
  bool reaches_game;
  KeyEvent event;  // when it reaches the game
  bool prevent_default;
};

BrowserKey plain(std::string_view key) {
  BrowserKey browser;
  browser.key = key;
  return browser;
}

// AltGr has a flag of its own beside alt and ctrl, because a character typed with it must reach
// the game while most Ctrl and Alt combinations below must not.
BrowserKey with(std::string_view key, bool alt, bool ctrl, bool meta,
                bool alt_graph = false) {
  BrowserKey browser;
  browser.key = key;
  browser.alt = alt;
  browser.ctrl = ctrl;
  browser.meta = meta;
  browser.alt_graph = alt_graph;
  return browser;
}

// A character key carries its code and the scan code of the key that types it, so č and Č differ
// in code, 0x9F and 0xAC, but share scan 39. Keys without a character, such as F1 or an arrow,
// carry code 0 and are told apart by the scan code alone.
TEST(WebKeys, KeysAsThePcGivesThem) {
  const std::vector<KeyCase> cases = {
      {"Esc", plain("Escape"), true, {27, 1, false}, true},
      {"Enter", plain("Enter"), true, {13, 28, false}, true},
      {"Backspace", plain("Backspace"), true, {8, 14, false}, true},
      {"F1", plain("F1"), true, {0, 59, false}, true},
      {"F2", plain("F2"), true, {0, 60, false}, true},
      {"Left", plain("ArrowLeft"), true, {0, 75, false}, true},
      {"Down", plain("ArrowDown"), true, {0, 80, false}, true},
      {"Home", plain("Home"), true, {0, 71, false}, true},
      {"small a", plain("a"), true, {'a', 30, false}, true},
      {"capital N", plain("N"), true, {'N', 49, false}, true},
      {"space", plain(" "), true, {' ', 57, false}, true},
      {"digit", plain("7"), true, {'7', 8, false}, true},
      // The caron letters in code page 852, with their Slovene keys.
      {"č", plain("č"), true, {0x9F, 39, false}, true},
      {"Č", plain("Č"), true, {0xAC, 39, false}, true},
      {"š", plain("š"), true, {0xE7, 26, false}, true},
      {"Š", plain("Š"), true, {0xE6, 26, false}, true},
      {"ž", plain("ž"), true, {0xA7, 43, false}, true},
      {"Ž", plain("Ž"), true, {0xA6, 43, false}, true},
      {"ć", plain("ć"), true, {0x86, 40, false}, true},
      {"Ć", plain("Ć"), true, {0x8F, 40, false}, true},
      // The 7-bit spellings stay as they are typed.
      {"^", plain("^"), true, {'^', 4, false}, true},
      {"~", plain("~"), true, {'~', 2, false}, true},
      {"{", with("{", false, false, false, true), true, {'{', 48, false}, true},
      {"@ with AltGr",
       with("@", false, false, false, true),
       true,
       {'@', 47, false},
       true},
      {"@ with Ctrl+Alt",
       with("@", true, true, false),
       true,
       {'@', 47, false},
       true},
      {"a character typed with Option",
       with("ß", true, false, false),
       true,
       {0xE1, 40, false},
       true},
      // Modifiers alone and dead keys only count as a press.
      {"Shift", plain("Shift"), true, {0, 42, true}, false},
      {"Control", plain("Control"), true, {0, 29, true}, false},
      {"AltGraph", plain("AltGraph"), true, {0, 56, true}, false},
      {"dead caron", plain("Dead"), true, {0, 0, true}, false},
  };
  for (const KeyCase& c : cases) {
    const WebKeyDown down = translate_browser_key(c.key);
    ASSERT_EQ(down.event.has_value(), c.reaches_game) << c.what;
    // Bare modifiers and dead keys reach the game too, yet the browser's default action is left in
    // place for them.
    EXPECT_EQ(down.prevent_default, c.prevent_default) << c.what;
    EXPECT_FALSE(down.toggles_fullscreen) << c.what;
    if (down.event) {
      EXPECT_EQ(down.event->code, c.event.code) << c.what;
      EXPECT_EQ(down.event->scan, c.event.scan) << c.what;
      EXPECT_EQ(down.event->press_only, c.event.press_only) << c.what;
    }
  }
}

// A shortcut outranks the key it is made with: Enter alone goes to the game, but with Ctrl held it
// gives no event. A character that code page 852 lacks, such as ñ, gives no event either, rather
// than a look-alike letter.
TEST(WebKeys, TheBrowsersKeysStayTheBrowsers) {
  const std::vector<std::pair<std::string, BrowserKey>> cases = {
      {"F5 reloads", plain("F5")},
      {"F11 full screen", plain("F11")},
      {"F12 tools", plain("F12")},
      {"F3 finds", plain("F3")},
      {"Tab moves the focus", plain("Tab")},
      {"Ctrl+R", with("r", false, true, false)},
      {"Ctrl+Shift+I", with("I", false, true, false)},
      {"Ctrl+F5", with("F5", false, true, false)},
      {"Ctrl+Enter", with("Enter", false, true, false)},
      {"Meta+Q", with("q", false, false, true)},
      {"Alt+Left goes back", with("ArrowLeft", true, false, false)},
      {"Alt+F opens the menu", with("f", true, false, false)},
      {"no code page 852 letter", plain("ñ")},
      {"a character of no code page", plain("€")},
      {"unidentified", plain("Unidentified")},
      {"input method", plain("Process")},
      {"empty", plain("")},
  };
  for (const auto& [what, key] : cases) {
    const WebKeyDown down = translate_browser_key(key);
    EXPECT_FALSE(down.event.has_value()) << what;
    EXPECT_FALSE(down.prevent_default) << what;
    EXPECT_FALSE(down.toggles_fullscreen) << what;
  }
  // The same č gives an event in the table above; only the composing flag, set while an input
  // method is still building text, holds it back.
  BrowserKey composing = plain("č");
  composing.composing = true;
  EXPECT_FALSE(translate_browser_key(composing).event.has_value());
}

// The toggle takes the place of the event, so the game does not see an Enter as well, while the
// browser's own action is still prevented.
TEST(WebKeys, AltEnterTogglesFullScreenOnce) {
  const WebKeyDown down =
      translate_browser_key(with("Enter", true, false, false));
  EXPECT_TRUE(down.toggles_fullscreen);
  EXPECT_TRUE(down.prevent_default);
  EXPECT_FALSE(down.event.has_value());
  BrowserKey held = with("Enter", true, false, false);
  // Without this distinction auto-repeat would flip the screen back and forth while the keys are
  // held.
  held.repeat = true;
  const WebKeyDown repeated = translate_browser_key(held);
  EXPECT_FALSE(repeated.toggles_fullscreen);
  EXPECT_FALSE(repeated.event.has_value());
}

// Starting takes more than an event: Shift, Control and Dead give a press-only one in the table
// above, but none of them starts the game, and neither does the repeat of a held key.
TEST(WebKeys, WhatStartsTheGame) {
  for (const char* key : {"a", "Enter", " ", "Escape", "F2", "č", "F1"}) {
    EXPECT_TRUE(starts_game(plain(key))) << key;
  }
  EXPECT_TRUE(starts_game(with("@", false, false, false, true)));
  for (const char* key :
       {"F5", "F11", "F12", "Tab", "Shift", "Control", "Alt", "Dead"}) {
    EXPECT_FALSE(starts_game(plain(key))) << key;
  }
  EXPECT_FALSE(starts_game(with("r", false, true, false)));
  EXPECT_FALSE(starts_game(with("a", false, false, true)));
  BrowserKey held = plain("a");
  held.repeat = true;
  EXPECT_FALSE(starts_game(held));
}

}  // namespace
}  // namespace pelomir
