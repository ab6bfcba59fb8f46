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
  EXPECT_EQ(script.steps[0].wait_fast_ticks, 874U);  // 873.9 fast ticks
  EXPECT_EQ(script.steps[0].line, 3);
  EXPECT_EQ(script.steps[1].kind, Kind::Key);
  EXPECT_EQ(script.steps[1].key.code, 'a');
  EXPECT_EQ(script.steps[2].key.code, 27);
  EXPECT_EQ(script.steps[2].line, 5);
  EXPECT_TRUE(script.steps[3].key.press_only);
  EXPECT_EQ(script.steps[4].key.code, 0x9F);
  EXPECT_EQ(script.steps[5].kind, Kind::Shot);
  EXPECT_EQ(script.steps[5].path, "out/first shot.png");
  EXPECT_EQ(script.steps[6].wait_fast_ticks, 0U);
  EXPECT_EQ(script.steps[7].wait_fast_ticks, 146U);  // 145.65
}

TEST(ReplayScript, TypeIsAKeyAndASecondForEachCharacter) {
  const ReplayScript script = parse_replay_script("type Ža b\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.steps.size(), 8U);
  const std::vector<std::uint8_t> codes = {0xA6, 'a', ' ', 'b'};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(script.steps[2 * i].kind, Kind::Key);
    EXPECT_EQ(script.steps[2 * i].key.code, codes[i]);
    EXPECT_EQ(script.steps[2 * i + 1].kind, Kind::Wait);
    EXPECT_EQ(script.steps[2 * i + 1].wait_fast_ticks, 583U);
  }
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

TEST(ReplayScript, EmptyScriptHasNoSteps) {
  for (const char* text : {"", "\n\n", "# only\n  # comments\n", "  \t \n"}) {
    const ReplayScript script = parse_replay_script(text);
    EXPECT_EQ(script.error, "") << text;
    EXPECT_TRUE(script.steps.empty()) << text;
  }
}

}  // namespace
}  // namespace pelomir
