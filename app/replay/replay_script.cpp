// The replay script reader. Every fault in a script is reported with its
// line, so a replay never runs on a half-understood script.
#include "replay/replay_script.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "machine/code_page.h"
#include "machine/pc_keys.h"

namespace pelomir {
namespace {

struct LineError {
  std::string message;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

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
  if (!std::isfinite(value) || value > longest_script_wait_seconds) {
    return std::nullopt;
  }
  return value;
}

std::string quoted(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about
  // "\"" + std::string at -O3.
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += text;
  result += '"';
  return result;
}

std::optional<KeyEvent> key_of_character(char32_t character,
                                         std::string& error) {
  const std::optional<KeyEvent> key = pc_key_from_character(character);
  if (!key) {
    error = "the character " + quoted(utf8_encode(character)) +
            " has no code page 852 byte";
  }
  return key;
}

// One character as typed, or a key name.
std::optional<KeyEvent> key_of_argument(std::string_view argument,
                                        std::string& error) {
  const std::u32string characters = utf8_decode(argument);
  if (characters.size() == 1) {
    return key_of_character(characters.front(), error);
  }
  const std::optional<KeyEvent> key = pc_key_from_name(argument);
  if (!key) {
    error = "unknown key " + quoted(argument);
  }
  return key;
}

// Reads one command into `steps`; returns "" or what is wrong with it.
std::string read_command(std::string_view line, int line_number,
                         std::vector<ScriptStep>& steps) {
  std::size_t word_end = 0;
  while (word_end < line.size() && !is_blank(line[word_end])) {
    ++word_end;
  }
  const std::string_view command = line.substr(0, word_end);
  std::string_view rest = line.substr(word_end);
  const std::string_view argument = trim(rest);

  ScriptStep step;
  step.line = line_number;
  if (command == "wait") {
    if (argument.empty()) {
      return "wait needs a number of seconds";
    }
    const std::optional<double> seconds = parse_seconds(argument);
    if (!seconds) {
      return "bad number of seconds " + quoted(argument);
    }
    step.kind = ScriptStep::Kind::Wait;
    step.wait_fast_ticks = wait_fast_ticks_of(*seconds);
    steps.push_back(step);
    return "";
  }
  if (command == "key") {
    if (argument.empty()) {
      return "key needs a key";
    }
    std::string error;
    const std::optional<KeyEvent> key = key_of_argument(argument, error);
    if (!key) {
      return error;
    }
    step.kind = ScriptStep::Kind::Key;
    step.key = *key;
    steps.push_back(step);
    return "";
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
    if (rest.empty()) {
      return "type needs a text";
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
      steps.push_back(step);
      ScriptStep wait = step;
      wait.kind = ScriptStep::Kind::Wait;
      wait.wait_fast_ticks = one_second;
      steps.push_back(wait);
    }
    return "";
  }
  if (command == "shot") {
    if (argument.empty()) {
      return "shot needs a file name";
    }
    step.kind = ScriptStep::Kind::Shot;
    step.path = std::string(argument);
    steps.push_back(step);
    return "";
  }
  return "unknown command " + quoted(command);
}

}  // namespace

std::uint64_t wait_fast_ticks_of(double seconds) {
  return static_cast<std::uint64_t>(
      std::llround(seconds * fast_ticks_per_second));
}

ReplayScript parse_replay_script(std::string_view text) {
  ReplayScript script;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{}
                                         : text.substr(end + 1);
    while (!line.empty() && is_blank(line.front())) {
      line.remove_prefix(1);
    }
    if (trim(line).empty() || line.front() == '#') {
      continue;
    }
    const std::string error = read_command(line, line_number, script.steps);
    if (!error.empty()) {
      script.steps.clear();
      script.error = "line " + std::to_string(line_number) + ": " + error;
      return script;
    }
  }
  return script;
}

}  // namespace pelomir
