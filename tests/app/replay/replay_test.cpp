// SPDX-License-Identifier: GPL-2.0-or-later
// Replays in-process: the report of a run that ends and of one whose
// script runs out, refused scripts and start ticks, screenshots, the sound
// file, and the same script giving the same run. (The command line is
// tested in tests/app/options_test.cpp.)
#include "replay/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/square_wave.h"
#include "replay/replay_script.h"
#include "replay/screenshot.h"
#include "support/files.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory named after it, which serves both as the directory the replay
// runs on and as the place for the files a test writes.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(PELOMIR_TEST_OUTPUT) / "replay" / info->name();
    // Files left by an earlier run must go: an old picture could pass for a new one, and one test
    // compares the full list of names in here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs a script on the test's directory without a sound file. Tests that need another directory
  // or a sound file fill in ReplayOptions themselves.
  ReplayResult replay(const std::string& script, std::uint32_t ticks = 0) {
    ReplayOptions options;
    options.script_text = script;
    options.dir = dir.string();
    options.start_clock_ticks = ticks;
    return run_replay(options);
  }

  fs::path dir;
};

TEST_F(ReplayTest, EscapeScriptEndsTheProgramWithAFullReport) {
  const ReplayResult result =
      replay(read_bytes(fs::path(PELOMIR_TEST_DATA) / "replay" / "escape.txt"));
  EXPECT_EQ(result.exit_status, 0) << result.message;
  // Esc in the first round ends the game at once: after the pause that
  // follows it, the Esc meant for the statistics is never played.
  EXPECT_EQ(result.message,
            "line 6: the game ended at line 4; the rest of the script was not "
            "played\n");
  // The report is one line of JSON, and it carries no newline at its end either.
  ASSERT_EQ(result.report.find('\n'), std::string::npos);
  const nlohmann::json report = nlohmann::json::parse(result.report);
  EXPECT_EQ(report["ended"], true);
  EXPECT_EQ(report["unplayed_from_line"], 6);
  EXPECT_TRUE(report["error"].is_null());
  // The first Esc comes after 5 s of the script (2913 fast ticks).
  EXPECT_GE(report["seconds"].get<double>(), 2913 / fast_ticks_per_second);
  for (const char* counter :
       {"rounds_played", "words_guessed", "word_count", "mistakes"}) {
    EXPECT_TRUE(report[counter].is_number_integer()) << counter;
  }
  ASSERT_TRUE(report["rounds"].is_array());
  // An empty list passes; whatever rounds are listed must have these fields with these types.
  for (const auto& round : report["rounds"]) {
    EXPECT_TRUE(round["word"].is_string());
    EXPECT_TRUE(round["word_index"].is_number_integer());
    EXPECT_TRUE(round["outcome"].is_string());
    EXPECT_TRUE(round["mistakes"].is_number_integer());
  }
  ASSERT_TRUE(report["tones"].is_array());
  for (const auto& tone : report["tones"]) {
    for (const char* field : {"start", "divisor", "tone", "gap"}) {
      EXPECT_TRUE(tone[field].is_number_unsigned()) << field;
    }
  }
}

// Running out of script is a success with status 0 and no message; only "ended" tells it from a
// game that came to its end.
TEST_F(ReplayTest, ScriptRunningOutIsNotAnEnd) {
  const ReplayResult result = replay("wait 2\n");
  EXPECT_EQ(result.exit_status, 0) << result.message;
  EXPECT_EQ(result.message, "");
  const nlohmann::json report = nlohmann::json::parse(result.report);
  EXPECT_EQ(report["ended"], false);
  // This field is left out when there is nothing to name, while "error" is there and null.
  EXPECT_FALSE(report.contains("unplayed_from_line"));
  EXPECT_TRUE(report["error"].is_null());
  // The run stops at the first wait past the script's last moment.
  EXPECT_DOUBLE_EQ(report["seconds"].get<double>(),
                   1165 / fast_ticks_per_second);
}

TEST_F(ReplayTest, RefusedScriptsAndStartTicksExitWithStatus2) {
  ReplayResult result = replay(
      read_bytes(fs::path(PELOMIR_TEST_DATA) / "replay" / "bad_key.txt"));
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.report, "");
  // The parser's error is passed on with a newline added, and the empty report shows that no run
  // took place.
  EXPECT_EQ(result.message, "line 5: unknown key \"Ctrl\"\n");

  // A start equal to a whole day's ticks is already out of range.
  result = replay("wait 1\n", clock_ticks_per_day);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.report, "");
}

TEST_F(ReplayTest, ShotWritesThePictureOnScreen) {
  const fs::path shot = dir / "start.png";
  const ReplayResult result =
      replay("wait 3\nshot " + shot.string() + "\nwait 1\n");
  EXPECT_EQ(result.exit_status, 0) << result.message;
  const std::optional<Pixels> pixels = read_screen_png(shot.string());
  ASSERT_TRUE(pixels.has_value());
}

TEST_F(ReplayTest, ShotThatCannotBeWrittenNamesItsLine) {
  const fs::path shot = dir / "no such dir" / "x.png";
  const ReplayResult result = replay("wait 1\n\nshot " + shot.string());
  EXPECT_EQ(result.exit_status, 2);
  // rfind with position 0 matches only at the start, so this checks how the message begins and
  // leaves the path and the system's reason open.
  EXPECT_EQ(result.message.rfind("line 3: cannot write ", 0), 0U)
      << result.message;
  EXPECT_NE(result.report, "");  // the run itself is still reported
}

TEST_F(ReplayTest, DirThatIsNoDirectoryIsRefused) {
  std::ofstream(dir / "plain") << "x";
  // The texts and numbers are those of the Linux errors ENOENT (2) and ENOTDIR (20).
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir / "missing", ": No such file or directory (error 2)\n"},
      {dir / "plain", ": Not a directory (error 20)\n"},
  };
  for (const auto& [where, why] : cases) {
    ReplayOptions options;
    options.script_text = "wait 1\n";
    options.dir = where.string();
    const ReplayResult result = run_replay(options);
    EXPECT_EQ(result.exit_status, 2) << where;
    EXPECT_EQ(result.report, "") << where;
    EXPECT_EQ(result.message, "--dir " + where.string() + why);
  }
  // The refused run must not have created the directory it was given.
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A shot over an existing file replaces it whole, keeping its permissions;
// a shot to a link writes the file the link names and keeps the link.
TEST_F(ReplayTest, ShotReplacesAFileAndFollowsALink) {
  const fs::path shot = dir / "shot.png";
  // These bytes are no PNG, so reading a picture from this path later proves that the file was
  // replaced.
  std::ofstream(shot) << "an older picture, longer than nothing";
  // Owner read and write with group read is mode 0640, which differs from the 0644 a new file
  // commonly gets, so permissions that were not carried over would show.
  fs::permissions(shot, fs::perms::owner_read | fs::perms::owner_write |
                            fs::perms::group_read);
  const fs::path link = dir / "latest.png";
  // The target is relative and is resolved from the link's own directory, not from where the test
  // runs.
  fs::create_symlink("shot.png", link);
  // Both shots end in the same file, first by its own name and then through the link.
  const ReplayResult result = replay("wait 1\nshot " + shot.string() +
                                     "\nwait 1\nshot " + link.string() + "\n");
  EXPECT_EQ(result.exit_status, 0) << result.message;
  EXPECT_TRUE(read_screen_png(shot.string()).has_value());
  EXPECT_EQ(fs::status(shot).permissions(), fs::perms::owner_read |
                                                fs::perms::owner_write |
                                                fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "shot.png");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before the comparison.
  // Just these two may be there: no helper file may stay behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"latest.png", "shot.png"}));
}

// After the game has ended, the script's shots still show the screen as
// the program left it; the first key or wait left over is named once.
struct PastTheEndCase {
  std::string name;
  std::string script;   // $A and $B stand for two shot paths
  std::string message;  // "" when the whole script ran
  // Without a value, the report must not have the field at all.
  std::optional<int> unplayed_from_line;
};

// The one round of KRT won and the statistics shown, waiting for a key.
constexpr const char* statistics_shown =
    "wait 1\nkey k\nwait 1.5\nkey r\nwait 1.5\nkey t\nwait 1.5\n"
    "key Esc\nwait 1.5\n";

TEST_F(ReplayTest, ScriptPastTheEndIsTakenOrNamed) {
  const std::string statistics = statistics_shown;
  const std::vector<PastTheEndCase> cases = {
      {"keys and shots after Esc in the first round",
       "wait 1\nkey Esc\nwait 1\nshot $A\nwait 1\nkey x\nshot $B\n",
       "line 5: the game ended at line 2; the rest of the script was not "
       "played\n",
       5},
      {"a shot after the pause that follows the last key",
       "wait 1\nkey Esc\nwait 1\nshot $A\n", "", std::nullopt},
      {"a key after the statistics' key",
       statistics + "key a\nwait 1\nshot $A\n# done\nkey b\nshot $B\n",
       "line 14: the game ended at line 10; the rest of the script was not "
       "played\n",
       14},
      {"the wait of a type whose key ended the game",
       statistics + "type a\nshot $A\nshot $B\n", "", std::nullopt},
      {"a wait after that type", statistics + "type a\nwait 2\nshot $A\n",
       "line 11: the game ended at line 10; the rest of the script was not "
       "played\n",
       11},
  };
  // With a single word in the list the round is known, so the keys k, r and t win it.
  write_bytes(dir / "BESEDE.TXT", "KRT\r\n");
  for (const PastTheEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path a = dir / "a.png";
    const fs::path b = dir / "b.png";
    // Pictures of the case before are removed, so that a shot that was not taken cannot pass.
    fs::remove(a);
    fs::remove(b);
    std::string script = c.script;
    // Each mark is replaced until none is found. The search starts from the front every time, so
    // the paths themselves must not contain a mark.
    for (const auto& [mark, path] : {std::pair{"$A", a}, std::pair{"$B", b}}) {
      for (std::size_t at = script.find(mark); at != std::string::npos;
           at = script.find(mark)) {
        script.replace(at, 2, path.string());
      }
    }
    const ReplayResult result = replay(script);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.message, c.message);
    const nlohmann::json report = nlohmann::json::parse(result.report);
    EXPECT_EQ(report["ended"], true);
    if (c.unplayed_from_line) {
      EXPECT_EQ(report["unplayed_from_line"], *c.unplayed_from_line);
    } else {
      EXPECT_FALSE(report.contains("unplayed_from_line"));
    }
    for (const fs::path& shot : {a, b}) {
      // The marks are looked up in the case's own text, since the copy that was played has paths
      // in their place. A shot the case does not name is skipped.
      if (c.script.find(shot == a ? "$A" : "$B") == std::string::npos) {
        continue;
      }
      const std::optional<Pixels> pixels = read_screen_png(shot.string());
      ASSERT_TRUE(pixels.has_value()) << shot;
      // This holds also for shots after the line named as unplayed, such as $B in the first case:
      // they show the final screen.
      EXPECT_TRUE(*pixels == result.screen) << shot;
    }
  }
}

// A wait that begins on the very fast tick the game ends was played (the
// game ended as it began); one that begins a tick later was not.
TEST_F(ReplayTest, WaitBegunAsTheGameEndsWasPlayed) {
  write_bytes(dir / "BESEDE.TXT", "KRT\r\n");
  // Where Esc in the first round ends the game, after the key at 1 s.
  const ReplayResult probe = replay("wait 1\nkey Esc\nwait 1\n");
  ASSERT_EQ(probe.exit_status, 0);
  const double seconds =
      nlohmann::json::parse(probe.report)["seconds"].get<double>();
  // The report gives ticks divided by the rate. Multiplying back can land just under the whole
  // number, so it is rounded and not cut off.
  const auto end =
      static_cast<std::uint64_t>(std::llround(seconds * fast_ticks_per_second));
  const std::uint64_t key = wait_fast_ticks_of(1);
  // The ticks are unsigned, so end - key below would wrap if the end did not come after the key.
  ASSERT_GT(end, key);
  // The key is played at tick 583 and the wait after it lasts this long, so the last wait begins
  // at key + after: on the tick of the end, then one tick later. Were the end at 1000, the two
  // lengths would be 417 and 418.
  for (const std::uint64_t after : {end - key, end - key + 1}) {
    SCOPED_TRACE(after);
    const double pause = static_cast<double>(after) / fast_ticks_per_second;
    // Makes sure that the seconds turn back into the very tick count wanted; one tick off would
    // test the wrong side of the edge.
    ASSERT_EQ(wait_fast_ticks_of(pause), after);
    char line[64];
    // The script takes no exponents, hence the fixed notation. Nine decimals are off by at most
    // half a nanosecond, while half a fast tick is almost a millisecond.
    std::snprintf(line, sizeof line, "wait %.9f\n", pause);
    const ReplayResult result =
        replay(std::string("wait 1\nkey Esc\n") + line + "wait 1\n");
    EXPECT_EQ(result.exit_status, 0);
    const nlohmann::json report = nlohmann::json::parse(result.report);
    if (after == end - key) {
      EXPECT_EQ(result.message, "");
      EXPECT_FALSE(report.contains("unplayed_from_line"));
    } else {
      EXPECT_EQ(result.message,
                "line 4: the game ended at line 2; the rest of the script "
                "was not played\n");
      EXPECT_EQ(report["unplayed_from_line"], 4);
    }
  }
}

TEST_F(ReplayTest, ShotPastTheEndThatCannotBeWrittenNamesItsLine) {
  const fs::path shot = dir / "no such dir" / "x.png";
  const ReplayResult result =
      replay("wait 1\nkey Esc\nwait 1\nshot " + shot.string() + "\n");
  // A shot that fails after the game's end counts as much as one during it: status 2 and its line
  // named, with the report still given.
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.message.rfind("line 4: cannot write ", 0), 0U)
      << result.message;
  EXPECT_EQ(nlohmann::json::parse(result.report)["ended"], true);
}

TEST_F(ReplayTest, SameScriptGivesTheSameRun) {
  const std::string script =
      "wait 2.5\nshot " + (dir / "a.png").string() +
      "\ntype xq\nkey F2\ntype ab\nkey Enter\nwait 3\nkey Esc\nwait 2\n";
  // Both runs get the same start ticks, which belong to what must be equal for the runs to be
  // equal.
  const ReplayResult first = replay(script, 654321);
  // The path is part of the script, so the script cannot name another file for the second run; the
  // first picture is moved aside instead.
  fs::rename(dir / "a.png", dir / "first.png");
  const ReplayResult second = replay(script, 654321);
  EXPECT_EQ(first.exit_status, second.exit_status);
  EXPECT_EQ(first.report, second.report);
  EXPECT_EQ(first.screen, second.screen);
  // Must stop the test on a mismatch, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(first.notes.size(), second.notes.size());
  for (std::size_t i = 0; i < first.notes.size(); ++i) {
    EXPECT_EQ(first.notes[i].start_fast_tick, second.notes[i].start_fast_tick);
    EXPECT_EQ(first.notes[i].divisor, second.notes[i].divisor);
    EXPECT_EQ(first.notes[i].tone_fast_ticks, second.notes[i].tone_fast_ticks);
  }
  // The files are compared byte for byte, so the PNG writing has to be repeatable too, not just
  // the pixels.
  EXPECT_EQ(read_bytes(dir / "first.png"), read_bytes(dir / "a.png"));
}

TEST_F(ReplayTest, SoundFileCoversTheWholeRun) {
  ReplayOptions options;
  options.script_text = "wait 2\n";
  options.dir = dir.string();
  options.wav_path = (dir / "run.wav").string();
  const ReplayResult result = run_replay(options);
  EXPECT_EQ(result.exit_status, 0) << result.message;
  const std::string wav = read_bytes(dir / "run.wav");
  // 44 bytes is the usual WAV header before the samples. Without this check the unsigned
  // wav.size() - 44 below could wrap.
  ASSERT_GE(wav.size(), 44U);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  const double seconds =
      nlohmann::json::parse(result.report)["seconds"].get<double>();
  // The sound lasts as long as the run, or longer if a note with its gap reaches past the run's
  // end, so the later of the two is taken.
  double sound_seconds = seconds;
  for (const Note& note : result.notes) {
    sound_seconds =
        std::max(sound_seconds, static_cast<double>(note.start_fast_tick +
                                                    note.tone_fast_ticks +
                                                    note.gap_fast_ticks) /
                                    fast_ticks_per_second);
  }
  // Each sample takes two bytes, on one channel.
  const double samples = static_cast<double>(wav.size() - 44) / 2;
  // Two samples of leeway allow for rounding between fast ticks and samples.
  EXPECT_NEAR(samples, sound_seconds * default_sample_rate, 2.0);
}

}  // namespace
}  // namespace pelomir
