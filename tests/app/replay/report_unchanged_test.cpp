// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events came to the replay report as two keys of their own;
// everything else in it must stay byte for byte as it was. Each script in
// data/replay/unchanged was run before the events existed and its report
// kept beside it; the report of the same run today, without "events" and
// "spoken", must be that text exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "support/files.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

struct KeptRun {
  const char* name;    // the report is NAME.json, the word file NAME.words
  const char* script;  // under data/replay
  std::uint32_t start_clock_ticks;
};

// Three rounds on three words (a win, a loss, an unfinished round with a
// refused vowel); own words added, present and withdrawn; a word too long
// for the screen; the window test's game; a storm of 3000 keys on the
// built-in list; a script that runs out; Esc at once.
const KeptRun kept_runs[] = {
    {"win_and_loss", "unchanged/win_and_loss.txt", 0},
    {"own_words", "unchanged/own_words.txt", 0},
    {"too_long", "unchanged/too_long.txt", 0},
    {"window_game", "unchanged/window_game.txt", 0},
    {"key_storm", "unchanged/key_storm.txt", 0},
    {"runs_out", "unchanged/runs_out.txt", 1000000},
    {"escape", "escape.txt", 0},
};

TEST(ReplayReportUnchanged, EverythingButTheEventsIsAsBefore) {
  const fs::path data = fs::path(PELOMIR_TEST_DATA) / "replay";
  for (const KeptRun& run : kept_runs) {
    SCOPED_TRACE(run.name);
    const fs::path dir =
        fs::path(PELOMIR_TEST_OUTPUT) / "report_unchanged" / run.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path words =
        data / "unchanged" / (std::string(run.name) + ".words");
    if (fs::exists(words)) {
      fs::copy_file(words, dir / "BESEDE.TXT");
    }
    ReplayOptions options;
    options.script_text = read_bytes(data / run.script);
    options.dir = dir.string();
    options.start_clock_ticks = run.start_clock_ticks;
    const ReplayResult result = run_replay(options);
    ASSERT_EQ(result.exit_status, 0) << result.message;

    nlohmann::ordered_json report =
        nlohmann::ordered_json::parse(result.report);
    // The two new keys stand between the rounds and the tones.
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items()) {
      keys.push_back(key);
    }
    ASSERT_GE(keys.size(), 4U);
    EXPECT_EQ(keys[keys.size() - 4], "rounds");
    EXPECT_EQ(keys[keys.size() - 3], "events");
    EXPECT_EQ(keys[keys.size() - 2], "spoken");
    EXPECT_EQ(keys[keys.size() - 1], "tones");
    EXPECT_EQ(report["events"].size(), report["spoken"].size());
    report.erase("events");
    report.erase("spoken");

    std::string kept =
        read_bytes(data / "unchanged" / (std::string(run.name) + ".json"));
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(kept.back(), '\n');
    kept.pop_back();
    const std::string today = report.dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Compared as text, not as JSON: a changed number format or key order
    // is a change too.
    EXPECT_TRUE(today == kept)
        << "first difference at byte "
        << std::distance(today.begin(),
                         std::mismatch(today.begin(), today.end(), kept.begin(),
                                       kept.end())
                             .first);
  }
}

}  // namespace
}  // namespace pelomir
