// SPDX-License-Identifier: GPL-2.0-or-later
// The web machine's side of the page: the clock from performance.now()
// pinned to the local time of day, pictures sent as ImageData areas, keys
// taken from the page's listener, waits that sleep until their time or a
// key, notes handed to Web Audio oscillators, and the word file kept in
// IndexedDB, changed under a lock that every tab of the page shares. The
// JavaScript each call needs is written beside it; the page's own part
// (the Page object) is in app/web/page.js, the storage's (WordStore
// object) in app/web/storage.js.
#include "platform/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "machine/changed_area.h"
#include "machine/code_page.h"
#include "machine/real_clock.h"
#include "platform/web/canvas_pixels.h"
#include "platform/web/page_layout.h"
#include "platform/web/screen_keys.h"

// clang-format off
EM_JS(double, web_day_ms, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) *
             1000 + now.getMilliseconds();
});
EM_JS(double, web_performance_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, web_mount_storage, (), { await WordStore.mount(); });
EM_ASYNC_JS(void, web_refresh_storage, (), { await WordStore.refreshForGame(); });
EM_ASYNC_JS(void, web_begin_word_file_change, (), {
  await WordStore.beginChange();
});
EM_JS(void, web_end_word_file_change, (), { WordStore.endChange(); });
EM_ASYNC_JS(void, web_wait_for_start, (int first), {
  await Page.waitForStart(first !== 0);
});
EM_JS(void, web_game_running, (int running), { Page.setRunning(running !== 0); });
EM_JS(void, web_put_area, (const std::uint8_t* rgba, int left, int top,
                           int width, int height), {
  Page.putArea(rgba, left, top, width, height);
});
EM_ASYNC_JS(void, web_sleep, (double ms), { await Page.sleep(ms); });
EM_JS(double, web_audio_now, (), { return Page.audioNow(); });
EM_JS(void, web_log_note,
      (double start, int divisor, double tone, double gap, double queued), {
  Page.logNote(start, divisor, tone, gap, queued);
});
EM_JS(void, web_play_tone, (double start, double stop, double frequency), {
  Page.playTone(start, stop, frequency);
});
EM_JS(void, web_stop_tones, (), { Page.stopTones(); });
EM_JS(void, web_show_error, (const char* text), {
  Page.showError(UTF8ToString(text));
});
EM_ASYNC_JS(int, web_store_files, (), { return await WordStore.storeChange(); });
EM_JS(int, web_take_given_word, (char* buffer, int size), {
  return Page.takeGivenWord(buffer, size);
});
EM_JS(int, web_event_key, (char* buffer, int size), {
  return Page.eventKey(buffer, size);
});
// clang-format on

namespace pelomir {
namespace {

// The canvas reads the picture as bytes, red, green, blue, alpha a pixel.
const std::uint8_t* canvas_bytes(const std::vector<std::uint32_t>& rgba) {
  return reinterpret_cast<const std::uint8_t*>(rgba.data());
}

constexpr std::size_t key_queue_size = 64;
constexpr std::uint64_t longest_sleep_ms = 1000;
constexpr int split_gap_columns = 32;
constexpr int key_text_bytes = 64;
// The longest word the game plays is 39 characters of two bytes at most.
constexpr int given_word_bytes = 256;

WebMachine* page_machine = nullptr;

// The bits of web_event_key's result.
enum KeyBits : int {
  bit_alt = 1,
  bit_ctrl = 2,
  bit_meta = 4,
  bit_alt_graph = 8,
  bit_repeat = 16,
  bit_composing = 32,
};

// The keydown the page's listener is handling, read from it.
struct EventKey {
  char text[key_text_bytes] = {};
  BrowserKey key;
};

void read_event_key(EventKey& event) {
  const int bits = web_event_key(event.text, key_text_bytes);
  event.key.key = std::string_view(event.text);
  event.key.alt = (bits & bit_alt) != 0;
  event.key.ctrl = (bits & bit_ctrl) != 0;
  event.key.meta = (bits & bit_meta) != 0;
  event.key.alt_graph = (bits & bit_alt_graph) != 0;
  event.key.repeat = (bits & bit_repeat) != 0;
  event.key.composing = (bits & bit_composing) != 0;
}

// A message for the page (UTF-8): code page 852 bytes are converted, text
// that already is UTF-8 stays as it is.
std::string page_text(std::string_view bytes) {
  const std::u32string decoded = utf8_decode(bytes);
  if (std::find(decoded.begin(), decoded.end(), U'\uFFFD') == decoded.end()) {
    return std::string(bytes);
  }
  return cp852_to_utf8(bytes);
}

}  // namespace

WebMachine::WebMachine()
    : rgba_(static_cast<std::size_t>(screen_width) * screen_height, 0) {
  page_machine = this;
  const double day_ms = web_day_ms();
  start_performance_ms_ = web_performance_ms();
  start_fast_ticks_ = fast_ticks_from_counter(
      static_cast<std::uint64_t>(std::max(0.0, day_ms) * 1000.0), 1'000'000);
  web_mount_storage();
}

WebMachine::~WebMachine() {
  page_machine = nullptr;
}

void WebMachine::wait_for_start(bool first) {
  web_wait_for_start(first ? 1 : 0);
}

void WebMachine::begin_game() {
  // The game reads its list at its start, as on the desktop: the file as
  // stored now, with what other tabs added.
  web_refresh_storage();
  keys_.clear();
  schedule_ = NoteSchedule();
  shown_.fill(0);
  const ScreenArea whole;
  rgba_of_area(shown_, whole, rgba_.data());
  web_put_area(canvas_bytes(rgba_), 0, 0, screen_width, screen_height);
  game_start_fast_tick_ = now_fast_ticks();
  playing_ = true;
  web_game_running(1);
}

void WebMachine::end_game() {
  playing_ = false;
  web_game_running(0);
  keys_.clear();
  shown_.fill(0);
  const ScreenArea whole;
  rgba_of_area(shown_, whole, rgba_.data());
  web_put_area(canvas_bytes(rgba_), 0, 0, screen_width, screen_height);
}

std::uint64_t WebMachine::now_fast_ticks() {
  const double elapsed_ms =
      std::max(0.0, web_performance_ms() - start_performance_ms_);
  return start_fast_ticks_ +
         fast_ticks_from_counter(
             static_cast<std::uint64_t>(elapsed_ms * 1000.0), 1'000'000);
}

void WebMachine::present(const Pixels& pixels) {
  for (const ScreenArea& area :
       changed_areas(shown_, pixels, split_gap_columns)) {
    rgba_of_area(pixels, area, rgba_.data());
    web_put_area(canvas_bytes(rgba_), area.left, area.top,
                 area.right - area.left + 1, area.bottom - area.top + 1);
  }
  shown_ = pixels;
}

std::optional<KeyEvent> WebMachine::poll_key() {
  if (keys_.empty()) {
    return std::nullopt;
  }
  const KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebMachine::wait_until(std::uint64_t fast_tick) {
  if (!keys_.empty()) {
    return;
  }
  const std::uint64_t now = now_fast_ticks();
  if (fast_tick <= now) {
    return;
  }
  const std::uint64_t sleep_ms =
      std::min(ms_covering(fast_tick - now), longest_sleep_ms);
  web_sleep(static_cast<double>(sleep_ms));
}

void WebMachine::play_note(const Note& note) {
  // When the game handed it over, too, by the reading it placed the note
  // by: a note handed over after the one before it had ended starts
  // afresh on the next clock tick.
  web_log_note(
      static_cast<double>(note.start_fast_tick - game_start_fast_tick_),
      note.divisor, static_cast<double>(note.tone_fast_ticks),
      static_cast<double>(note.gap_fast_ticks),
      static_cast<double>(note.queued_fast_tick) -
          static_cast<double>(game_start_fast_tick_));
  const std::uint64_t now = now_fast_ticks();
  const double audio_now = web_audio_now();
  if (audio_now < 0.0) {
    return;  // no sound in this browser
  }
  if (const std::optional<ScheduledTone> tone =
          schedule_.add(note, now, audio_now)) {
    web_play_tone(tone->start_seconds, tone->stop_seconds, tone->frequency_hz);
  }
}

void WebMachine::stop_sound() {
  web_stop_tones();
}

void WebMachine::show_fatal_error(int error_number,
                                  const std::string& message) {
  const std::string text =
      "Napaka " + std::to_string(error_number) + ": " + page_text(message);
  std::fprintf(stderr, "%s\n", text.c_str());
  web_show_error(text.c_str());
}

void WebMachine::word_file_change_begins(const std::string& path) {
  (void)path;  // the whole working directory is brought up to date
  web_begin_word_file_change();
}

void WebMachine::word_file_change_ended() {
  web_end_word_file_change();
}

int WebMachine::word_file_appended(const std::string& path) {
  (void)path;  // every file of the working directory goes to the store
  return web_store_files() == 0 ? 0 : ENOSPC;
}

std::string WebMachine::take_given_word() {
  std::array<char, given_word_bytes> word{};
  if (web_take_given_word(word.data(), given_word_bytes) == 0) {
    return {};
  }
  return std::string(word.data());
}

WebKeyDown WebMachine::key_down(const BrowserKey& key) {
  if (!playing_) {
    return {};
  }
  const WebKeyDown down = translate_browser_key(key);
  if (down.event && keys_.size() < key_queue_size) {
    keys_.push_back(*down.event);
  }
  return down;
}

}  // namespace pelomir

// The page's calls into the machine.
extern "C" {

// A keydown while a game runs: bit 1 the page must prevent the browser's
// default, bit 2 toggle full screen.
EMSCRIPTEN_KEEPALIVE int pelomir_key_down() {
  using namespace pelomir;
  if (page_machine == nullptr) {
    return 0;
  }
  EventKey event;
  read_event_key(event);
  const WebKeyDown down = page_machine->key_down(event.key);
  return (down.prevent_default ? 1 : 0) | (down.toggles_fullscreen ? 2 : 0);
}

// Whether the keydown the page is handling starts a game.
EMSCRIPTEN_KEEPALIVE int pelomir_starts_game() {
  using namespace pelomir;
  EventKey event;
  read_event_key(event);
  return starts_game(event.key) ? 1 : 0;
}

// The page's layout for what it measured (page_layout.h): a table of
// doubles the page reads from the module's memory, in the order below.
EMSCRIPTEN_KEEPALIVE const double* pelomir_lay_out_page(
    double width, double height, double device_pixel_ratio, double safe_top,
    double safe_right, double safe_bottom, double safe_left, double bar_height,
    int keyboard) {
  using namespace pelomir;
  PageRoom room;
  room.width = width;
  room.height = height;
  room.device_pixel_ratio = device_pixel_ratio;
  room.safe_top = safe_top;
  room.safe_right = safe_right;
  room.safe_bottom = safe_bottom;
  room.safe_left = safe_left;
  room.bar_height = bar_height;
  room.keyboard = keyboard != 0;
  const PageLayout layout = lay_out_page(room);
  static std::array<double, 28> table{};
  std::size_t at = 0;
  for (const PageBox& box : {layout.bar, layout.stage, layout.picture,
                             layout.canvas, layout.keyboard}) {
    table[at++] = box.left;
    table[at++] = box.top;
    table[at++] = box.width;
    table[at++] = box.height;
  }
  table[at++] = layout.fit.device_scale;
  table[at++] = layout.fit.smooth ? 1.0 : 0.0;
  table[at++] = layout.keyboard_shown ? 1.0 : 0.0;
  table[at++] = layout.keyboard_beside ? 1.0 : 0.0;
  table[at++] = layout.key_width;
  table[at++] = layout.key_height;
  table[at++] = key_gap;
  table[at++] = keyboard_padding;
  return table.data();
}

// The on-screen keys (screen_keys.h), read by the page from the module's
// memory: three pointers to UTF-8 (label, name or 0, key) and three ints
// (row, column, span) a key.
static_assert(sizeof(void*) == 4 && sizeof(pelomir::ScreenKey) == 24 &&
              offsetof(pelomir::ScreenKey, row) == 12);
EMSCRIPTEN_KEEPALIVE const pelomir::ScreenKey* pelomir_screen_keys() {
  return pelomir::screen_keys().data();
}

EMSCRIPTEN_KEEPALIVE int pelomir_screen_key_count() {
  return static_cast<int>(pelomir::screen_keys().size());
}

}  // extern "C"
