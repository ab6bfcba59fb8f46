// SPDX-License-Identifier: GPL-2.0-or-later
// Reading replay scripts: the commands, the key names and characters, and
// every kind of mistake reported with its line.
#include "replay/replay_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelomir {
namespace {

using Kind = ScriptStep::Kind;

TEST(ReplayScript, ReadsEveryCommand) {
  const ReplayScript script = parse_replay_script(
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "key a\n"
      "   key Esc  \n"
      "key Shift\r\n"
      "key č\n"
      "shot out/first shot.png\n"
      "wait 0\n"
      "wait .25\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.steps.size(), 8U);
  EXPECT_EQ(script.steps[0].kind, Kind::Wait);
  // A wait is rounded to the nearest fast tick, not cut off: 1.5 s at about 582.6 fast ticks a
  // second is 873.9, which gives 874.
  EXPECT_EQ(script.steps[0].wait_fast_ticks, 874U);  // 873.9 fast ticks
  EXPECT_EQ(script.steps[0].line, 3);
  EXPECT_EQ(script.steps[1].kind, Kind::Key);
  EXPECT_EQ(script.steps[1].key.code, 'a');
  EXPECT_EQ(script.steps[2].key.code, 27);
  EXPECT_EQ(script.steps[2].line, 5);
  EXPECT_TRUE(script.steps[3].key.press_only);
  // The script is UTF-8, where this letter takes two bytes; the step holds its single code page
  // 852 byte.
  EXPECT_EQ(script.steps[4].key.code, 0x9F);
  EXPECT_EQ(script.steps[5].kind, Kind::Shot);
  // The file name is the whole rest of the line, so the blank inside it is kept.
  EXPECT_EQ(script.steps[5].path, "out/first shot.png");
  // A wait of zero still makes a step of its own.
  EXPECT_EQ(script.steps[6].wait_fast_ticks, 0U);
  EXPECT_EQ(script.steps[7].wait_fast_ticks, 146U);  // 145.65
}

TEST(ReplayScript, TypeIsAKeyAndASecondForEachCharacter) {
  const ReplayScript script = parse_replay_script("type Ža b\n");
  ASSERT_EQ(script.error, "");
  // Each of the four characters becomes a key step followed by a wait step, so character i has its
  // key at 2 * i and its wait at 2 * i + 1.
  ASSERT_EQ(script.steps.size(), 8U);
  const std::vector<std::uint8_t> codes = {0xA6, 'a', ' ', 'b'};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(script.steps[2 * i].kind, Kind::Key);
    EXPECT_EQ(script.steps[2 * i].key.code, codes[i]);
    EXPECT_EQ(script.steps[2 * i + 1].kind, Kind::Wait);
    // Each second is rounded by itself: 582.6 fast ticks become 583 every time.
    EXPECT_EQ(script.steps[2 * i + 1].wait_fast_ticks, 583U);
  }
  // Step 4 is the key of the third character, the blank, and 57 is the scan code of the space bar.
  EXPECT_EQ(script.steps[4].key.scan, 57);
}

struct BadCase {
  std::string script;
  std::string message;
};

TEST(ReplayScript, MistakesNameTheirLine) {
  const std::vector<BadCase> cases = {
      {"wait\n", "line 1: wait needs a number of seconds"},
      {"key a\n\n# x\nwait x\n", "line 4: bad number of seconds \"x\""},
      {"wait -1\n", "line 1: bad number of seconds \"-1\""},
      {"wait 1e3\n", "line 1: bad number of seconds \"1e3\""},
      {"wait 1.2.3\n", "line 1: bad number of seconds \"1.2.3\""},
      {"wait .\n", "line 1: bad number of seconds \".\""},
      {"wait 99999999\n", "line 1: bad number of seconds \"99999999\""},
      {"key\n", "line 1: key needs a key"},
      {"key   \n", "line 1: key needs a key"},
      {"\n\nkey Foo\n", "line 3: unknown key \"Foo\""},
      {"key ab\n", "line 1: unknown key \"ab\""},
      {"key €\n", "line 1: the character \"€\" has no code page 852 byte"},
      {"type abc€\n", "line 1: the character \"€\" has no code page 852 byte"},
      {"type\n", "line 1: type needs a text"},
      {"shot\n", "line 1: shot needs a file name"},
      {"wait 1\njump 3\n", "line 2: unknown command \"jump\""},
      {"Wait 1\n", "line 1: unknown command \"Wait\""},
  };
  for (const BadCase& c : cases) {
    const ReplayScript script = parse_replay_script(c.script);
    EXPECT_EQ(script.error, c.message) << c.script;
    EXPECT_TRUE(script.steps.empty()) << c.script;
  }
}

std::string repeated(const std::string& line, std::uint64_t times) {
  std::string text;
  text.reserve(line.size() * times);
  for (std::uint64_t i = 0; i < times; ++i) {
    text += line;
  }
  return text;
}

struct LimitCase {
  std::string name;
  std::string at_limit;  // accepted
  std::string beyond;    // refused with `message`
  std::string message;
};

TEST(ReplayScript, LimitsHoldAtTheirValueAndRefuseBeyondNamingTheLine) {
  // With the # this is exactly as long as a line may be. The newline is not counted, but a
  // carriage return is, and comments are held to the limit like other lines.
  const std::string long_comment =
      "#" + std::string(longest_script_line_bytes - 1, 'x');
  const std::vector<LimitCase> cases = {
      {"script size", std::string(most_script_bytes, '\n'),
       std::string(most_script_bytes + 1, '\n'),
       "line 4194305: the script is longer than 4,194,304 bytes"},
      {"script size, a last line without a newline",
       std::string(most_script_bytes - 6, '\n') + "wait 1",
       std::string(most_script_bytes - 6, '\n') + "wait 1\n",
       "line 4194299: the script is longer than 4,194,304 bytes"},
      {"line length", "key a\n" + long_comment + "\n",
       "key a\n" + long_comment + "x\n",
       "line 2: the line is longer than 8192 bytes"},
      {"line length, a carriage return counted", long_comment + "\n",
       long_comment + "\r\n", "line 1: the line is longer than 8192 bytes"},
      {"keys", repeated("key a\n", most_script_keys),
       repeated("key a\n", most_script_keys) + "key b\n",
       "line 100001: the script presses more than 100,000 keys"},
      {"keys, typed ones counted",
       repeated("key a\n", most_script_keys - 2) + "type ab\n",
       repeated("key a\n", most_script_keys - 2) + "type abc\n",
       "line 99999: the script presses more than 100,000 keys"},
      {"shots", repeated("shot x.png\n", most_script_shots),
       repeated("shot x.png\n", most_script_shots) + "shot y.png\n",
       "line 1001: the script takes more than 1000 shots"},
      {"simulated time", "wait 86400\n", "wait 86400\n\nwait 0.001\n",
       "line 3: the script's waits come to more than 86,400 seconds"},
      {"simulated time, typed seconds counted", "wait 86398\ntype ab\n",
       "wait 86398\ntype abc\n",
       "line 2: the script's waits come to more than 86,400 seconds"},
  };
  for (const LimitCase& c : cases) {
    const ReplayScript accepted = parse_replay_script(c.at_limit);
    EXPECT_EQ(accepted.error, "") << c.name;
    const ReplayScript refused = parse_replay_script(c.beyond);
    EXPECT_EQ(refused.error, c.message) << c.name;
    // Even a script with 100,000 good keys before the one too many gives no steps.
    EXPECT_TRUE(refused.steps.empty()) << c.name;
  }
}

// A script of 2^31 or 2^32 lines is no size a script may have, but the
// counter must not wrap before it: it is 64 bits wide.
TEST(ReplayScript, LineNumbersGoPastThirtyTwoBits) {
  ScriptReader reader;
  reader.line_number = (std::uint64_t{1} << 31) - 1;
  EXPECT_TRUE(read_script_line(reader, "\n"));
  EXPECT_TRUE(read_script_line(reader, "key a\n"));
  ASSERT_EQ(reader.script.steps.size(), 1U);
  EXPECT_EQ(reader.script.steps[0].line, (std::uint64_t{1} << 31) + 1);
  EXPECT_FALSE(read_script_line(reader, "bogus\n"));
  EXPECT_EQ(reader.script.error, "line 2147483650: unknown command \"bogus\"");

  ScriptReader far;
  // A fresh reader is used because the first one already holds an error. Its next line is 2^32,
  // which a 32-bit counter would show as 0.
  far.line_number = (std::uint64_t{1} << 32) - 1;
  EXPECT_FALSE(read_script_line(far, "bogus"));
  EXPECT_EQ(far.script.error, "line 4294967296: unknown command \"bogus\"");
}

TEST(ReplayScript, EmptyScriptHasNoSteps) {
  // Nothing at all, bare newlines, comments (also indented ones) and lines of blanks and tabs are
  // all good scripts without steps.
  for (const char* text : {"", "\n\n", "# only\n  # comments\n", "  \t \n"}) {
    const ReplayScript script = parse_replay_script(text);
    EXPECT_EQ(script.error, "") << text;
    EXPECT_TRUE(script.steps.empty()) << text;
  }
}

}  // namespace
}  // namespace pelomir
