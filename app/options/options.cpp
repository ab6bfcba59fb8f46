// SPDX-License-Identifier: GPL-2.0-or-later
// The one parser of both command lines. Options come in any order, as
// "--name VALUE" or "--name=VALUE"; "--" ends them. The first --help,
// --version or mistake decides, so nothing after a mistake is acted on.
#include "options/options.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "machine/machine.h"
#include "machine/messages.h"
#include "words/given_word.h"

#ifndef PELOMIR_VERSION
#error "PELOMIR_VERSION must be defined by the build"
#endif

namespace pelomir {
namespace {

// Turns either program's arguments into a CommandLine, or into a refusal that carries a translated
// reason, and builds the usage, help and version texts. parse_command_line walks the arguments
// once, looks each option up in option_specs, fetches its value and gives both to apply, which
// stores the setting or returns a reason. Between these helpers an empty string means success; a
// reason ends the walk through refused. The file-level data is all constant, so a call depends on
// its arguments and on the language of the messages. A new option needs an enumerator, a row in
// the table, a case in apply and a line in the help.
enum class Name {
  help,
  version,
  dir,
  user_words,
  fullscreen,
  volume,
  word,
  words,
  lists,
  speak,
  ticks,
  wav
};

// One spelling of an option. Two rows may share a Name, as --help and -h do; the two last flags
// say which program offers the spelling.
struct OptionSpec {
  std::string_view text;
  Name name;
  bool takes_value;
  bool for_game;
  bool for_replay;
};

// The three flags in each row are takes_value, for_game and for_replay, in that order.
// parse_command_line relies on the first to decide whether the next argument belongs to the
// option.
constexpr OptionSpec option_specs[] = {
    {"--help", Name::help, false, true, true},
    {"-h", Name::help, false, true, true},
    {"--version", Name::version, false, true, true},
    {"--dir", Name::dir, true, true, true},
    {"--user-words", Name::user_words, false, true, true},
    {"--fullscreen", Name::fullscreen, false, true, true},
    {"--volume", Name::volume, true, true, false},
    {"--word", Name::word, true, true, true},
    {"--words", Name::words, true, true, true},
    {"--lists", Name::lists, false, true, true},
    {"--speak", Name::speak, false, true, false},
    {"--ticks", Name::ticks, true, false, true},
    {"--wav", Name::wav, true, false, true},
};

// The limit for --volume and the number its refusal shows; the help text has its 100 written out,
// so the two must change together.
constexpr int max_volume_percent = 100;

// Matches the whole spelling, so an abbreviation such as "--vol" finds nothing. An option of the
// other program also gives null and is then reported as unknown. The pointer leads into the
// constant table and stays valid.
const OptionSpec* find_option(Program program, std::string_view text) {
  for (const OptionSpec& spec : option_specs) {
    const bool offered =
        program == Program::game ? spec.for_game : spec.for_replay;
    if (offered && spec.text == text) {
      return &spec;
    }
  }
  return nullptr;
}

// A whole decimal number up to `limit`, nothing before or after it.
template <typename Number>
bool read_number(const std::string& text, Number limit, Number& number) {
  // Parsed into a local so that a refused number leaves the caller's default untouched. from_chars
  // skips no blanks and takes no plus sign, and a number too big for the type comes back as an
  // error. With a limit of 100, "100" passes, "101" exceeds it, and "1e2" stops at the "e" before
  // the end.
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes a minus sign for a signed number; a volume has none.
  if (text.empty() || text.front() == '-' || error != std::errc{} ||
      stop != end || value > limit) {
    return false;
  }
  number = value;
  return true;
}

// A message with one %s or %d filled in, after its translation.
template <typename Value>
std::string filled_in(const char* format, Value value) {
  // The first call writes nothing and only measures. The format is a translation, so its length is
  // not known beforehand; the value's type must match its one conversion.
  const int size = std::snprintf(nullptr, 0, format, value);
  if (size <= 0) {
    return format;
  }
  // The size leaves out the terminating null, hence the + 1 below: snprintf puts that null where
  // the string keeps its own.
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  return text;
}

// A refused character as the terminal can show it: control characters
// and the blanks that look like nothing by their code.
std::string shown_character(const std::string& character) {
  // Needs at least one byte, as front() of an empty string is undefined. The cast keeps bytes from
  // 0x80 up from turning negative where char is signed.
  const auto first = static_cast<unsigned char>(character.front());
  if (character.size() == 1 && (first < 0x20 || first == 0x7F)) {
    // A tab becomes "U+0009": six characters and the null, which fit in the eight.
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", first);
    return code;
  }
  return quoted(character);
}

// Why --word refuses its value; "" for a word the game plays.
std::string word_refusal(const GivenWord& given) {
  // No default case, so a compiler that checks switches can point out a new WordRefusal that has
  // no message yet.
  switch (given.refusal) {
    case WordRefusal::none:
      return "";
    case WordRefusal::not_link_code:
    case WordRefusal::not_utf8:
      return _("--word: the word is not in UTF-8");
    case WordRefusal::character:
      return filled_in(_("--word: %s cannot be typed into an own word"),
                       shown_character(given.refused_character).c_str());
    case WordRefusal::too_short:
      // The length is used twice: P_ gets it beside the singular and plural wordings, and the cast
      // makes it the int that %d requires.
      return filled_in(P_("--word: the word has %d character; it needs at "
                          "least 3",
                          "--word: the word has %d characters; it needs at "
                          "least 3",
                          given.length),
                       static_cast<int>(given.length));
    case WordRefusal::too_long:
      return filled_in(P_("--word: the word has %d character; at most 39 "
                          "fit on the screen",
                          "--word: the word has %d characters; at most 39 "
                          "fit on the screen",
                          given.length),
                       static_cast<int>(given.length));
    case WordRefusal::no_letter:
      return _("--word: the word has no letter to guess");
  }
  return "";
}

// Starts from a fresh CommandLine, so settings taken before the mistake are dropped and only the
// action and the reason are filled.
CommandLine refused(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::refuse;
  line.error = std::move(error);
  return line;
}

// Applies one option with its value; "" when it was good, else the reason.
std::string apply(const OptionSpec& spec, const std::string& value,
                  CommandLine& line) {
  switch (spec.name) {
    case Name::help:
      line.action = CommandLine::Action::help;
      return "";
    case Name::version:
      line.action = CommandLine::Action::version;
      return "";
    case Name::dir:
      // Checked here and under --user-words, so the pair is refused in either order. An empty dir
      // can stand for "not given" there because an empty value is refused below.
      if (line.user_words) {
        return _("--dir and --user-words cannot be used together");
      }
      if (value.empty()) {
        return format_message(_("%s needs a value"), "--dir");
      }
      // A repeated option overwrites the earlier value: the last --dir counts.
      line.dir = value;
      return "";
    case Name::user_words:
      if (!line.dir.empty()) {
        return _("--dir and --user-words cannot be used together");
      }
      line.user_words = true;
      return "";
    case Name::fullscreen:
      line.fullscreen = true;
      return "";
    case Name::volume:
      if (!read_number(value, max_volume_percent, line.volume_percent)) {
        return format_message(_("%s must be a whole number from %d to %d"),
                              "--volume", 0, max_volume_percent);
      }
      return "";
    case Name::word: {
      const GivenWord given = read_given_word(value);
      // Stored before the verdict is known; on a refusal the caller returns a new CommandLine, so
      // this value goes no further.
      line.first_word = given.word;
      return word_refusal(given);
    }
    case Name::words:
      if (value.empty()) {
        return format_message(_("%s needs a value"), "--words");
      }
      line.words = value;
      return "";
    case Name::lists:
      line.action = CommandLine::Action::lists;
      return "";
    case Name::speak:
      line.speak = true;
      return "";
    case Name::ticks:
      // The template takes one Number type for both the limit and the target, so this limit must
      // have the type of start_clock_ticks.
      if (!read_number(value, clock_ticks_per_day - 1,
                       line.start_clock_ticks)) {
        return format_message(_("%s must be a whole number from %d to %d"),
                              "--ticks", 0,
                              static_cast<int>(clock_ticks_per_day - 1));
      }
      return "";
    case Name::wav:
      if (value.empty()) {
        return format_message(_("%s needs a value"), "--wav");
      }
      line.wav_path = value;
      return "";
  }
  // Reached only by a Name without a case above; such an option is refused rather than silently
  // accepted.
  return _("unknown option");
}

}  // namespace

CommandLine parse_command_line(Program program,
                               const std::vector<std::string>& args) {
  CommandLine line;
  bool options_ended = false;
  bool have_script = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // "-" alone is no option: the replay reads its script from stdin.
    if (!options_ended && arg.size() > 1 && arg.front() == '-') {
      // Only the first "=" splits, so "--words=a=b" gives the value "a=b". A single-dash option is
      // never split: "-h=x" is looked up whole and is unknown. Without "=" the position is npos,
      // and substr then yields the whole argument.
      const std::size_t equals =
          arg.starts_with("--") ? arg.find('=') : std::string::npos;
      const std::string text = arg.substr(0, equals);
      const OptionSpec* spec = find_option(program, text);
      if (spec == nullptr) {
        return refused(format_message(_("unknown option %s"), text.c_str()));
      }
      std::string value;
      if (equals != std::string::npos) {
        if (!spec->takes_value) {
          return refused(format_message(_("%s takes no value"), text.c_str()));
        }
        value = arg.substr(equals + 1);
      } else if (spec->takes_value) {
        if (i + 1 >= args.size()) {
          return refused(format_message(_("%s needs a value"), text.c_str()));
        }
        // The next argument is taken as it stands, even when it starts with a dash: "--wav
        // --lists" names a file "--lists". The increment keeps the loop from reading it again.
        value = args[++i];
      }
      const std::string error = apply(*spec, value, line);
      if (!error.empty()) {
        return refused(error);
      }
      // Help, version and lists return here, before the check for a script below, so the replay
      // answers them without one.
      if (line.action != CommandLine::Action::run) {
        return line;
      }
      continue;
    }
    if (program == Program::game) {
      return refused(format_message(_("unexpected argument %s"), arg.c_str()));
    }
    // A flag of its own, since an empty argument also counts as a script and would leave
    // script_path looking unset.
    if (have_script) {
      return refused(_("only one script, please"));
    }
    line.script_path = arg;
    have_script = true;
  }
  if (program == Program::replay && !have_script) {
    return refused(_("no script given"));
  }
  return line;
}

const char* program_name(Program program) {
  return program == Program::game ? "pelomir" : "pelomir-replay";
}

std::string usage_text(Program program) {
  if (program == Program::game) {
    return _(
        "usage: pelomir [--dir DIR | --user-words] [--fullscreen] "
        "[--volume N]\n"
        "               [--word WORD] [--words LIST] [--speak]\n"
        "       pelomir --lists | --help | --version\n");
  }
  return _(
      "usage: pelomir-replay [--dir DIR | --user-words] [--ticks N] "
      "[--wav FILE]\n"
      "                      [--fullscreen] [--word WORD] [--words LIST] "
      "SCRIPT\n"
      "       pelomir-replay --lists | --help | --version\n");
}

// Blocks common to both programs are translated once and reused; each program adds its own in
// between. The ranges in these texts are written out, so they must be kept in step with the checks
// in apply.
std::string help_text(Program program) {
  const char* const words_options =
      _("  --dir DIR     read and write the word file BESEDE.TXT in DIR\n"
        "                (default: the directory the program starts in)\n"
        "  --user-words  keep BESEDE.TXT in the user's data directory,\n"
        "                $XDG_DATA_HOME/pelomir (~/.local/share/pelomir when\n"
        "                XDG_DATA_HOME is unset or not absolute), made on\n"
        "                the first start\n"
        "  --word WORD   the hidden word of the first round, as an own word\n"
        "                after F2 but neither added to the list nor written\n"
        "                to the word file: 3 to 39 characters in all,\n"
        "                letters (\u010C \u0160 \u017D too) and blanks, "
        "blanks counted\n");
  const char* const list_options =
      _("  --words LIST  play LIST instead of the word file, which is then\n"
        "                neither read nor written (own words are played, not\n"
        "                kept): a word file in any of its encodings, a KDE\n"
        "                .kvtml list, an installed KDE list by its name or\n"
        "                title, or a class's #seznam= link or its code\n"
        "  --lists       show the installed KDE lists with their titles and\n"
        "                sizes, and end\n");
  const char* const end_options =
      _("  --help        show this help and end\n"
        "  --version     show the version and end\n");
  std::string text = usage_text(program);
  if (program == Program::game) {
    text += _("The word game Pelomir in its window.\n");
    text += words_options;
    text += list_options;
    text +=
        _("  --fullscreen  start full screen (Alt+Enter switches)\n"
          "  --volume N    loudness from 0 to 100 (default 100); 0 opens no\n"
          "                sound device at all\n");
    text +=
        _("  --speak       say what happens in each round in Slovene through\n"
          "                the speech service (speech-dispatcher), in the\n"
          "                voice and rate set there\n");
    text += end_options;
    text +=
        _("Exit status 0, 1 when the game ended with an error, 2 for a bad\n"
          "command line.\n");
    return text;
  }
  text += _("The game on a simulated machine, driven by a key script.\n");
  text += words_options;
  text += list_options;
  text +=
      _("  --ticks N     the clock's tick count since midnight at the start,\n"
        "                0 to 1573039 (default 0)\n"
        "  --wav FILE    write what the speaker played, mono 16-bit 44100 Hz\n"
        "  --fullscreen  accepted as the game takes it; the simulated\n"
        "                screen has no window\n");
  text += end_options;
  text +=
      _("  SCRIPT        a file, or - for standard input; one command a line:\n"
        "    wait S        S seconds of simulated time pass\n"
        "    key K         one key: a character as typed, or Esc, Enter,\n"
        "                  Backspace, Tab, Space, F1 to F10, Left, Right, Up,\n"
        "                  Down, Home, End, Shift\n"
        "    type TEXT     each character as a key, each followed by wait 1\n"
        "    shot FILE     the screen now, as an indexed PNG\n"
        "Prints one JSON line; exit status 0, 1 when the program ended with\n"
        "an error, 2 for a bad script or command line.\n");
  return text;
}

std::string version_text(Program program) {
  // The std::string comes first because two plain character pointers cannot be joined with +.
  return std::string(program_name(program)) + " " + PELOMIR_VERSION + "\n";
}

}  // namespace pelomir
