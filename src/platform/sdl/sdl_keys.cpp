// SPDX-License-Identifier: GPL-2.0-or-later
// Key translation. Special keys are bound by scan code so that they do
// the same on every layout; everything that types a character comes back
// through text input, so a Slovene layout gives its own letters.
#include "platform/sdl/sdl_keys.h"

#include <array>

#include "machine/code_page.h"

namespace pelomir {
namespace {

// Turns SDL's key-down and text-input data into the game's key events. A key-down is looked up in
// a scan code table filled from the list below, then becomes either a finished event for a special
// key, a mere press, or a request to toggle fullscreen. Typed text takes a separate path that
// yields one event per character the game's code page can hold, stamped with a scan code the
// caller supplies. No function here changes shared state, so the result depends on the arguments
// alone.
struct ScanEntry {
  SDL_Scancode scancode;
  // Not unique: both Alt keys give 56, and Home and keypad 7 both give 71, so a scan code cannot
  // be turned back into one key.
  std::uint8_t pc_scan;
};

// PC scan codes of the physical keys, row by row of the keyboard.
constexpr ScanEntry scan_table[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

// The keys that reach the game from their key-down, with the character
// code the PC gives them (0 for an extended key).
struct SpecialKey {
  SDL_Scancode scancode;
  std::uint8_t code;
};

// Space and the keypad digits are absent because they type characters: listing such a key would
// deliver it twice, once from its key-down and once from its text.
constexpr SpecialKey special_keys[] = {
    {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},       {SDL_SCANCODE_F1, 0},
    {SDL_SCANCODE_F2, 0},        {SDL_SCANCODE_F3, 0},
    {SDL_SCANCODE_F4, 0},        {SDL_SCANCODE_F5, 0},
    {SDL_SCANCODE_F6, 0},        {SDL_SCANCODE_F7, 0},
    {SDL_SCANCODE_F8, 0},        {SDL_SCANCODE_F9, 0},
    {SDL_SCANCODE_F10, 0},       {SDL_SCANCODE_UP, 0},
    {SDL_SCANCODE_DOWN, 0},      {SDL_SCANCODE_LEFT, 0},
    {SDL_SCANCODE_RIGHT, 0},     {SDL_SCANCODE_HOME, 0},
    {SDL_SCANCODE_END, 0},       {SDL_SCANCODE_PAGEUP, 0},
    {SDL_SCANCODE_PAGEDOWN, 0},  {SDL_SCANCODE_INSERT, 0},
    {SDL_SCANCODE_DELETE, 0},
};

// Indexed by SDL scan code, so a lookup needs no search. The table starts out zeroed, which leaves
// 0 for a key that scan_table does not list.
const std::array<std::uint8_t, SDL_NUM_SCANCODES> scan_codes = [] {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
  for (const ScanEntry& entry : scan_table) {
    // Were a key listed twice, the later entry would win.
    table[entry.scancode] = entry.pc_scan;
  }
  return table;
}();

}  // namespace

std::uint8_t pc_scan_code(SDL_Scancode scancode) {
  // The array's index operator does not check its range, so this test must come first. The 0
  // returned is the same answer an unlisted key gets.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
    return 0;
  }
  return scan_codes[scancode];
}

KeyDown translate_key_down(const SDL_KeyboardEvent& key) {
  KeyDown result;
  const SDL_Scancode scancode = key.keysym.scancode;
  const bool enter =
      scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  // Must precede the search below, where both Enter keys would match and send code 13. Either Alt
  // key counts, and the event keeps its default values.
  if (enter && (key.keysym.mod & KMOD_ALT) != 0) {
    result.toggles_fullscreen = true;
    return result;
  }
  // Set before the search so that a mere press carries it too: keypad 7 ends as a press with scan
  // 71.
  result.event.scan = pc_scan_code(scancode);
  // Modifiers play no part in the match, so Shift+Tab gives 9 just as Tab does. F1 gives code 0
  // with scan 59, and only the scan tells it from F2 with 60.
  for (const SpecialKey& special : special_keys) {
    if (special.scancode == scancode) {
      result.event.code = special.code;
      return result;
    }
  }
  // Shift, Ctrl, Alt alone, or a key whose character comes as text: the
  // key-down only counts as a press.
  result.event.press_only = true;
  return result;
}

// Events keep the order of the text, and all share the one scan code, even when the text holds
// several characters.
std::vector<KeyEvent> translate_text(const char* utf8, std::uint8_t scan) {
  std::vector<KeyEvent> events;
  for (const char32_t character : utf8_decode(utf8)) {
    // A character without a CP852 byte is dropped, so the result can be shorter than the text, or
    // empty.
    if (const auto byte = cp852_from_unicode(character)) {
      events.push_back(KeyEvent{*byte, scan, false});
    }
  }
  return events;
}

}  // namespace pelomir
