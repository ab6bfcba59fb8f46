// SPDX-License-Identifier: GPL-2.0-or-later
// The replay script reader. Every fault in a script, a limit overstepped
// included, is reported with its line, so a replay never runs on a
// half-understood script.
#include "replay/replay_script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "machine/code_page.h"
#include "machine/messages.h"
#include "machine/pc_keys.h"

namespace pelomir {
namespace {

// Turns the text of a replay script into a list of steps, line by line. The text is cut at its
// newlines, and each line is counted, stripped and split into a command and its argument, whose
// steps are then held against the limits before they are stored. One ScriptReader carries the
// steps and the running totals from line to line. Faults travel up as strings, an empty one
// meaning success; the first fault empties the step list and ends the reading, so a reader that
// has refused a line must not be given another.
struct LineError {
  std::string message;
};

// A carriage return is not a blank, so one in the middle of a line stays part of the command or
// argument.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Carriage returns go only at the end, so lines ending in CR LF read like the others: " 5 \r"
// becomes "5". The result is a view into the caller's text.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A plain decimal number: digits with an optional fraction, no sign and no
// exponent, so that "1e9" or "-2" are caught as mistakes.
std::optional<double> parse_seconds(std::string_view text) {
  bool digits = false;
  bool point = false;
  // This scan comes first because from_chars by itself would also take "1e9", "-2" or "inf". "5."
  // and ".5" pass; a lone "." fails for want of a digit.
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) {
    return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  // This bounds one wait, add_step the sum: 20000000 is refused here as a bad number, while 100000
  // passes and is then refused there for exceeding 86400 in total.
  if (!std::isfinite(value) || value > longest_script_wait_seconds) {
    return std::nullopt;
  }
  return value;
}

std::optional<KeyEvent> key_of_character(char32_t character,
                                         std::string& error) {
  const std::optional<KeyEvent> key = pc_key_from_character(character);
  if (!key) {
    error = format_message(_("the character %s has no code page 852 byte"),
                           quoted(utf8_encode(character)).c_str());
  }
  return key;
}

// One character as typed, or a key name.
std::optional<KeyEvent> key_of_argument(std::string_view argument,
                                        std::string& error) {
  // Characters are counted after decoding, so a letter of two bytes is still one character. A
  // single character is taken as typed and never looked up as a name.
  const std::u32string characters = utf8_decode(argument);
  if (characters.size() == 1) {
    return key_of_character(characters.front(), error);
  }
  const std::optional<KeyEvent> key = pc_key_from_name(argument);
  if (!key) {
    error = format_message(_("unknown key %s"), quoted(argument).c_str());
  }
  return key;
}

// The limits on what the steps ask for, checked as each step is added.
std::string add_step(ScriptReader& reader, const ScriptStep& step) {
  // Totals are raised before the test and a limit may be met exactly: key 100000 is accepted, key
  // 100001 refused. A refused step is not stored.
  switch (step.kind) {
    case ScriptStep::Kind::Wait:
      reader.wait_fast_ticks += step.wait_fast_ticks;
      if (reader.wait_fast_ticks > wait_fast_ticks_of(most_script_seconds)) {
        const auto seconds =
            static_cast<unsigned long long>(most_script_seconds);
        return format_message(
            P_("the script's waits come to more than %s second",
               "the script's waits come to more than %s seconds", seconds),
            grouped_number(seconds).c_str());
      }
      break;
    case ScriptStep::Kind::Key:
      if (++reader.keys > most_script_keys) {
        return format_message(
            P_("the script presses more than %s key",
               "the script presses more than %s keys", most_script_keys),
            grouped_number(most_script_keys).c_str());
      }
      break;
    case ScriptStep::Kind::Shot:
      if (++reader.shots > most_script_shots) {
        return format_message(
            P_("the script takes more than %s shot",
               "the script takes more than %s shots", most_script_shots),
            grouped_number(most_script_shots).c_str());
      }
      break;
  }
  reader.script.steps.push_back(step);
  return "";
}

// Reads one command into the reader's steps; returns "" or what is wrong
// with it.
std::string read_command(ScriptReader& reader, std::string_view line) {
  // The caller has already removed leading blanks; with them the command would come out empty.
  std::size_t word_end = 0;
  while (word_end < line.size() && !is_blank(line[word_end])) {
    ++word_end;
  }
  const std::string_view command = line.substr(0, word_end);
  // The rest is kept untrimmed beside the argument because "type" needs its blanks.
  std::string_view rest = line.substr(word_end);
  const std::string_view argument = trim(rest);

  ScriptStep step;
  step.line = reader.line_number;
  if (command == "wait") {
    if (argument.empty()) {
      return _("wait needs a number of seconds");
    }
    const std::optional<double> seconds = parse_seconds(argument);
    if (!seconds) {
      return format_message(_("bad number of seconds %s"),
                            quoted(argument).c_str());
    }
    step.kind = ScriptStep::Kind::Wait;
    step.wait_fast_ticks = wait_fast_ticks_of(*seconds);
    return add_step(reader, step);
  }
  if (command == "key") {
    if (argument.empty()) {
      return _("key needs a key");
    }
    std::string error;
    const std::optional<KeyEvent> key = key_of_argument(argument, error);
    if (!key) {
      return error;
    }
    step.kind = ScriptStep::Kind::Key;
    step.key = *key;
    return add_step(reader, step);
  }
  if (command == "type") {
    // The text is the rest of the line after one separating blank, inner
    // and trailing blanks included: they are typed as Space.
    if (!rest.empty()) {
      rest.remove_prefix(1);
    }
    while (!rest.empty() && rest.back() == '\r') {
      rest.remove_suffix(1);
    }
    // "type" followed by one blank is refused, since that blank is the separator; with two blanks,
    // the second is typed.
    if (rest.empty()) {
      return _("type needs a text");
    }
    const std::uint64_t one_second = wait_fast_ticks_of(1.0);
    for (const char32_t character : utf8_decode(rest)) {
      std::string error;
      const std::optional<KeyEvent> key = key_of_character(character, error);
      if (!key) {
        return error;
      }
      step.kind = ScriptStep::Kind::Key;
      step.key = *key;
      ScriptStep wait = step;
      wait.kind = ScriptStep::Kind::Wait;
      wait.wait_fast_ticks = one_second;
      // The key goes in before its wait, so "ab" becomes a, one second, b, one second. These waits
      // count towards the day allowed, so typing alone runs out of time after 86400 characters.
      for (const ScriptStep& each : {step, wait}) {
        const std::string limit = add_step(reader, each);
        if (!limit.empty()) {
          return limit;
        }
      }
    }
    return "";
  }
  if (command == "shot") {
    if (argument.empty()) {
      return _("shot needs a file name");
    }
    step.kind = ScriptStep::Kind::Shot;
    step.path = std::string(argument);
    return add_step(reader, step);
  }
  return format_message(_("unknown command %s"), quoted(command).c_str());
}

}  // namespace

// The seconds must be finite and not negative: a negative count would wrap to a huge unsigned one.
std::uint64_t wait_fast_ticks_of(double seconds) {
  return static_cast<std::uint64_t>(
      std::llround(seconds * fast_ticks_per_second));
}

bool read_script_line(ScriptReader& reader, std::string_view line) {
  // Blank and comment lines are counted too, so the number in a message matches the line in the
  // script.
  ++reader.line_number;
  reader.bytes += line.size();
  // The newline counts towards the script's bytes but not the line's length: 8192 bytes and a
  // newline still pass.
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  std::string error;
  if (reader.bytes > most_script_bytes) {
    error = format_message(
        P_("the script is longer than %s byte",
           "the script is longer than %s bytes", most_script_bytes),
        grouped_number(most_script_bytes).c_str());
  } else if (line.size() > longest_script_line_bytes) {
    error = format_message(
        P_("the line is longer than %s byte",
           "the line is longer than %s bytes", longest_script_line_bytes),
        grouped_number(longest_script_line_bytes).c_str());
  } else {
    // Only the front is stripped, as trailing blanks may belong to a "type" text.
    while (!line.empty() && is_blank(line.front())) {
      line.remove_prefix(1);
    }
    // A # opens a comment only as the first character after the blanks; "wait 5 # pause" is
    // refused as a bad number.
    if (trim(line).empty() || line.front() == '#') {
      return true;
    }
    error = read_command(reader, line);
  }
  if (error.empty()) {
    return true;
  }
  reader.script.steps.clear();
  reader.script.error = format_message(
      _("line %llu: %s"), static_cast<unsigned long long>(reader.line_number),
      error.c_str());
  return false;
}

ReplayScript parse_replay_script(std::string_view text) {
  ScriptReader reader;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The newline stays with its line, so a final newline does not yield an extra empty line, and
    // a last line without one is still read.
    const std::size_t length =
        end == std::string_view::npos ? text.size() : end + 1;
    if (!read_script_line(reader, text.substr(0, length))) {
      break;
    }
    text.remove_prefix(length);
  }
  // A member of a local object is not moved on return by itself; without std::move the steps would
  // be copied.
  return std::move(reader.script);
}

}  // namespace pelomir
