// SPDX-License-Identifier: GPL-2.0-or-later
// Both command lines as tables: each argument list against what the
// parser makes of it, every option's good values and its refusals.
#include "options/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pelomir {
namespace {

// Everything parsed, as one line, so that a case that fails shows all.
std::string describe(const CommandLine& line) {
  // Indexed by the number of line.action, so the names must keep the order of CommandLine::Action;
  // a new action put between two others would make the lines below name the wrong one.
  static constexpr const char* actions[] = {"run", "help", "version", "lists",
                                            "refuse"};
  std::ostringstream out;
  out << actions[static_cast<int>(line.action)];
  if (line.action == CommandLine::Action::refuse) {
    out << " \"" << line.error << '"';
    return out.str();
  }
  if (line.action != CommandLine::Action::run) {
    return out.str();
  }
  // The flags print as 0 and 1. speak, first_word and words are left out, so the tests for
  // --speak, --word and --words read those fields directly.
  out << " dir=\"" << line.dir << "\" user_words=" << line.user_words
      << " fullscreen=" << line.fullscreen << " volume=" << line.volume_percent
      << " ticks=" << line.start_clock_ticks << " wav=\"" << line.wav_path
      << "\" script=\"" << line.script_path << '"';
  return out.str();
}

// args starts at the first real argument, without the program's name; want is the line describe
// must give, to the last character.
struct Case {
  std::vector<std::string> args;
  std::string want;
};

void expect_cases(Program program, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parse_command_line(program, c.args)), c.want)
        << program_name(program) << ' ' << ::testing::PrintToString(c.args);
  }
}

// What the game runs with when nothing else is asked: today's game.
const std::string plain_game =
    "run dir=\"\" user_words=0 fullscreen=0 volume=100 ticks=0 wav=\"\" "
    "script=\"\"";

// Must match describe character for character. std::to_string turns the flags into 0 and 1 as the
// stream there does; ticks, wav and script are fixed because the game refuses --ticks, --wav and a
// stray argument.
std::string game_run(const std::string& dir, bool user_words, bool fullscreen,
                     int volume) {
  return "run dir=\"" + dir + "\" user_words=" + std::to_string(user_words) +
         " fullscreen=" + std::to_string(fullscreen) +
         " volume=" + std::to_string(volume) + " ticks=0 wav=\"\" script=\"\"";
}

std::string refused(const std::string& error) {
  return "refuse \"" + error + "\"";
}

// The rows pin more than the values: both spellings, with a space and with =, give the same
// result, 007 is read as decimal 7, and of 10 and 20 the last one counts. --version ends the
// reading, so the --bogus after it is not refused.
TEST(GameCommandLine, GoodOptions) {
  expect_cases(
      Program::game,
      {
          {{}, plain_game},
          {{"--dir", "/tmp/words"}, game_run("/tmp/words", false, false, 100)},
          {{"--dir=/tmp/words"}, game_run("/tmp/words", false, false, 100)},
          {{"--dir", "a b"}, game_run("a b", false, false, 100)},
          {{"--user-words"}, game_run("", true, false, 100)},
          {{"--fullscreen"}, game_run("", false, true, 100)},
          {{"--volume", "0"}, game_run("", false, false, 0)},
          {{"--volume", "50"}, game_run("", false, false, 50)},
          {{"--volume=100"}, game_run("", false, false, 100)},
          {{"--volume", "007"}, game_run("", false, false, 7)},
          {{"--volume", "10", "--volume", "20"},
           game_run("", false, false, 20)},
          {{"--volume", "30", "--fullscreen", "--user-words"},
           game_run("", true, true, 30)},
          {{"--help"}, "help"},
          {{"-h"}, "help"},
          {{"--version"}, "version"},
          {{"--fullscreen", "--version", "--bogus"}, "version"},
      });
}

TEST(GameCommandLine, RefusedOptions) {
  // The volume is digits only, with no sign, blank or fraction, from 0 to 100. The 20-digit row is
  // larger than 64 bits can hold, so a parser that wraps around would fail it. An empty volume
  // gets this message too, while a missing one, or an empty --dir, is told that a value is needed.
  const std::string bad_volume =
      refused("--volume must be a whole number from 0 to 100");
  const std::string together =
      refused("--dir and --user-words cannot be used together");
  // Here the first mistake wins over a later --help: --bogus --help is refused. After -- nothing
  // is an option, which makes --help a stray argument.
  expect_cases(
      Program::game,
      {
          {{"--volume", "101"}, bad_volume},
          {{"--volume", "-1"}, bad_volume},
          {{"--volume", "abc"}, bad_volume},
          {{"--volume", "50x"}, bad_volume},
          {{"--volume", "+5"}, bad_volume},
          {{"--volume", " 5"}, bad_volume},
          {{"--volume", "5.0"}, bad_volume},
          {{"--volume", ""}, bad_volume},
          {{"--volume="}, bad_volume},
          {{"--volume", "99999999999999999999"}, bad_volume},
          {{"--volume"}, refused("--volume needs a value")},
          {{"--fullscreen", "--volume"}, refused("--volume needs a value")},
          {{"--dir"}, refused("--dir needs a value")},
          {{"--dir", ""}, refused("--dir needs a value")},
          {{"--dir", "a", "--user-words"}, together},
          {{"--user-words", "--dir", "a"}, together},
          {{"--user-words", "--dir=a"}, together},
          {{"--fullscreen=yes"}, refused("--fullscreen takes no value")},
          {{"--help=1"}, refused("--help takes no value")},
          {{"stray"}, refused("unexpected argument stray")},
          {{"--fullscreen", "BESEDE.TXT"},
           refused("unexpected argument BESEDE.TXT")},
          {{"-"}, refused("unexpected argument -")},
          {{"--", "--help"}, refused("unexpected argument --help")},
          {{"--bogus", "--help"}, refused("unknown option --bogus")},
          {{"-x"}, refused("unknown option -x")},
          {{"--fullscreen-now"}, refused("unknown option --fullscreen-now")},
          // The replay's own options are not the game's.
          {{"--ticks", "5"}, refused("unknown option --ticks")},
          {{"--wav", "x.wav"}, refused("unknown option --wav")},
      });
}

// speak is checked on its own because describe does not print it. After -- the word is a stray
// argument, so the flag stays false on a line that is refused.
TEST(GameCommandLine, SpeakIsAskedForAndTakesNoValue) {
  const struct {
    std::vector<std::string> args;
    bool speak;
  } cases[] = {
      {{}, false},
      {{"--speak"}, true},
      {{"--fullscreen", "--speak", "--volume", "0"}, true},
      {{"--speak", "--speak"}, true},
      {{"--", "--speak"}, false},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(Program::game, c.args);
    EXPECT_EQ(line.speak, c.speak) << ::testing::PrintToString(c.args);
  }
  expect_cases(Program::game,
               {
                   {{"--speak"}, plain_game},
                   {{"--speak=yes"}, refused("--speak takes no value")},
                   {{"--", "--speak"}, refused("unexpected argument --speak")},
               });
  // Only the window game speaks.
  expect_cases(Program::replay,
               {{{"--speak", "s.txt"}, refused("unknown option --speak")}});
}

// The replay's counterpart of game_run: fullscreen and volume are fixed at 0 and 100, so the row
// with --fullscreen has to spell out its line.
std::string replay_run(const std::string& dir, bool user_words,
                       std::uint32_t ticks, const std::string& wav,
                       const std::string& script) {
  return "run dir=\"" + dir + "\" user_words=" + std::to_string(user_words) +
         " fullscreen=0 volume=100 ticks=" + std::to_string(ticks) + " wav=\"" +
         wav + "\" script=\"" + script + "\"";
}

// A lone - is taken as the script here, though the game refuses it, and options may follow the
// script, as in - --ticks=0. After -- a script's name may begin with a dash. --version ends the
// reading before a and b can be refused as two scripts.
TEST(ReplayCommandLine, GoodOptions) {
  expect_cases(
      Program::replay,
      {
          {{"script.txt"}, replay_run("", false, 0, "", "script.txt")},
          {{"--dir", "/tmp/words", "--ticks", "1573039", "--wav", "x.wav", "-"},
           replay_run("/tmp/words", false, 1573039, "x.wav", "-")},
          {{"-", "--ticks=0"}, replay_run("", false, 0, "", "-")},
          {{"--user-words", "s"}, replay_run("", true, 0, "", "s")},
          {{"--", "-odd name"}, replay_run("", false, 0, "", "-odd name")},
          {{"--fullscreen", "s"},
           "run dir=\"\" user_words=0 fullscreen=1 volume=100 ticks=0 "
           "wav=\"\" script=\"s\""},
          {{"--help"}, "help"},
          {{"--version", "a", "b"}, "version"},
      });
}

TEST(ReplayCommandLine, RefusedOptions) {
  // The limit is pinned from both sides: 1573039 passes in the test above and 1573040 is refused
  // here. An empty --ticks gets this message, but an empty --wav is told that it needs a value.
  const std::string bad_ticks =
      refused("--ticks must be a whole number from 0 to 1573039");
  expect_cases(
      Program::replay,
      {
          {{}, refused("no script given")},
          {{"--fullscreen"}, refused("no script given")},
          {{"--dir"}, refused("--dir needs a value")},
          {{"--wav", "", "a"}, refused("--wav needs a value")},
          {{"a", "b"}, refused("only one script, please")},
          {{"--ticks", "1573040", "a"}, bad_ticks},
          {{"--ticks", "-1", "a"}, bad_ticks},
          {{"--ticks", "12x", "a"}, bad_ticks},
          {{"--ticks", "", "a"}, bad_ticks},
          {{"--speed", "2", "a"}, refused("unknown option --speed")},
          {{"--dir", "d", "--user-words", "a"},
           refused("--dir and --user-words cannot be used together")},
          // The volume is the window game's; the replay makes no sound
          // but a file.
          {{"--volume", "50", "a"}, refused("unknown option --volume")},
      });
}

// --word in both programs: the word as the own-word field would take it,
// in the letter code, or the reason it cannot be played.
TEST(WordOption, TakesAWordTheGameCanPlayAndNamesWhyNot) {
  // An empty error means the line must run and give first_word, where nullopt stands for no word
  // asked for; with an error set, first_word is not compared.
  struct WordCase {
    std::vector<std::string> args;
    std::optional<std::string> first_word;
    std::string error;
  };
  const std::string forty(40, 'a');
  // Expected words are in the letter code, where a lower-case z or c is the caron letter: žirafa
  // becomes zIRAFA and ^RKA becomes cRKA. In the row that is not UTF-8, the byte C5 opens a
  // two-byte sequence that T cannot finish. Three blanks pass the length and character checks and
  // fail only for want of a letter.
  const std::vector<WordCase> cases = {
      {{}, std::nullopt, ""},
      {{"--word", "žirafa"}, "zIRAFA", ""},
      {{"--word=pitna voda"}, "PITNA VODA", ""},
      {{"--word", "cesta", "--word", "^RKA"}, "cRKA", ""},
      {{"--word", "123"},
       std::nullopt,
       "--word: \"1\" cannot be typed into an own word"},
      {{"--word", "ab"},
       std::nullopt,
       "--word: the word has 2 characters; it needs at least 3"},
      {{"--word="},
       std::nullopt,
       "--word: the word has 0 characters; it needs at least 3"},
      {{"--word", forty},
       std::nullopt,
       "--word: the word has 40 characters; at most 39 fit on the screen"},
      {{"--word", "KRT!"},
       std::nullopt,
       "--word: \"!\" cannot be typed into an own word"},
      {{"--word", "A\tB"},
       std::nullopt,
       "--word: U+0009 cannot be typed into an own word"},
      {{"--word", "   "},
       std::nullopt,
       "--word: the word has no letter to guess"},
      {{"--word", "KR\xC5T"}, std::nullopt, "--word: the word is not in UTF-8"},
      {{"--word"}, std::nullopt, "--word needs a value"},
      // The first mistake decides: nothing after it is looked at.
      {{"--word", "ab", "--word", "abc"},
       std::nullopt,
       "--word: the word has 2 characters; it needs at least 3"},
  };
  for (const Program program : {Program::game, Program::replay}) {
    for (const WordCase& c : cases) {
      std::vector<std::string> args = c.args;
      if (program == Program::replay) {
        // Without a script the replay would refuse the good rows too. It goes in front, since a
        // row may end in an option that lacks its value, and a script behind --word would be taken
        // as the word.
        args.insert(args.begin(), "script.txt");
      }
      const CommandLine line = parse_command_line(program, args);
      const std::string name =
          program_name(program) + (" " + ::testing::PrintToString(args));
      if (c.error.empty()) {
        EXPECT_EQ(line.action, CommandLine::Action::run) << name << line.error;
        EXPECT_EQ(line.first_word, c.first_word) << name;
      } else {
        EXPECT_EQ(line.action, CommandLine::Action::refuse) << name;
        EXPECT_EQ(line.error, c.error) << name;
      }
    }
  }
}

// The texts name the program and every option it takes, and no other.
// --words keeps its value for the front end to look up; --lists ends the
// arguments like --help, in both programs, with no script needed.
TEST(WordsOption, KeepsTheListAsGivenAndListsNeedsNothingElse) {
  for (const Program program : {Program::game, Program::replay}) {
    const std::vector<std::string> script = program == Program::replay
                                                ? std::vector<std::string>{"s"}
                                                : std::vector<std::string>{};
    // The escape is ž. The name must come back in the same bytes, unlike the value of --word,
    // which is turned into the letter code.
    std::vector<std::string> args = {"--words", "\u017Eivali"};
    args.insert(args.end(), script.begin(), script.end());
    const CommandLine named = parse_command_line(program, args);
    EXPECT_EQ(named.action, CommandLine::Action::run) << named.error;
    EXPECT_EQ(named.words, "\u017Eivali");
    // This value holds an = of its own, so only the first = may split the option from its value.
    args = {"--words=https://x.example/#seznam=AB"};
    args.insert(args.end(), script.begin(), script.end());
    EXPECT_EQ(parse_command_line(program, args).words,
              "https://x.example/#seznam=AB");
    // No script is given from here on, and the replay still must not ask for one.
    EXPECT_EQ(describe(parse_command_line(program, {"--words="})),
              refused("--words needs a value"));
    EXPECT_EQ(describe(parse_command_line(program, {"--lists"})), "lists");
    EXPECT_EQ(describe(parse_command_line(program, {"--lists=x"})),
              refused("--lists takes no value"));
  }
}

TEST(CommandLineTexts, NameTheirProgramsOptions) {
  struct TextCase {
    Program program;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The usage lines are pinned with their line breaks. --word WORD is looked for with its value
  // because --word alone would also be found inside --words. absent names what belongs to the
  // other program.
  const std::vector<TextCase> cases = {
      {Program::game,
       {"usage: pelomir [--dir DIR | --user-words] [--fullscreen] "
        "[--volume N]\n",
        "[--word WORD] [--words LIST] [--speak]\n", "--word WORD",
        "--words LIST", "--lists", "--help", "--version", "XDG_DATA_HOME",
        "--speak", "speech-dispatcher"},
       {"--ticks", "--wav", "SCRIPT"}},
      {Program::replay,
       {"usage: pelomir-replay [--dir DIR | --user-words] [--ticks N] "
        "[--wav FILE]\n",
        "[--fullscreen] [--word WORD] [--words LIST] SCRIPT", "--word WORD",
        "--words LIST", "--lists", "--help", "--version", "XDG_DATA_HOME",
        "shot FILE"},
       {"--volume", "--speak"}},
  };
  for (const TextCase& c : cases) {
    const std::string help = help_text(c.program);
    const std::string usage = usage_text(c.program);
    // rfind from position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(help.rfind(usage, 0), 0U) << "the help starts with the usage";
    // The division is whole: a usage of 200 bytes needs a help text of at least 603, as 602 / 3 is
    // 200.
    EXPECT_LT(usage.size(), help.size() / 3) << "the usage is short";
    for (const std::string& word : c.present) {
      EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    for (const std::string& word : c.absent) {
      EXPECT_EQ(help.find(word), std::string::npos) << word;
    }
    // The limit of 79 counts bytes without the line feed, which getline drops; a letter outside
    // ASCII would count more than once.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 79U) << line;
    }
  }
}

}  // namespace
}  // namespace pelomir
