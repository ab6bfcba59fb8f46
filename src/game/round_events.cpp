// SPDX-License-Identifier: GPL-2.0-or-later
// The pure parts of the round's events: their names, the letter code read
// as UTF-8 capitals, the pattern of a hidden word, and the end screen's
// rate as it shows it.
#include "game/round_events.h"

#include <string>

#include "draw/number_mask.h"
#include "machine/code_page.h"

namespace pelomir {
namespace {

struct EventName {
  std::string_view operator()(const RoundStarted&) const { return "round"; }
  std::string_view operator()(const LetterJudged&) const { return "letter"; }
  std::string_view operator()(const OwnWordOpened&) const {
    return "own_word_entry";
  }
  std::string_view operator()(const OwnWordEntered&) const {
    return "own_word";
  }
  std::string_view operator()(const RoundEnded&) const { return "round_end"; }
  std::string_view operator()(const StatisticsShown&) const {
    return "statistics";
  }
};

}  // namespace

std::string_view event_type(const RoundEvent& event) {
  return std::visit(EventName{}, event);
}

std::string_view result_name(LetterResult result) {
  switch (result) {
    case LetterResult::hit:
      return "hit";
    case LetterResult::miss:
      return "miss";
    case LetterResult::repeat:
      return "repeat";
    case LetterResult::vowel_refused:
      return "vowel_refused";
  }
  return "miss";
}

std::string_view result_name(OwnWordResult result) {
  switch (result) {
    case OwnWordResult::added:
      return "added";
    case OwnWordResult::present:
      return "present";
    case OwnWordResult::full:
      return "full";
    case OwnWordResult::withdrawn:
      return "withdrawn";
    case OwnWordResult::not_kept:
      return "not_kept";
  }
  return "withdrawn";
}

std::string_view round_outcome_name(RoundOutcome outcome) {
  switch (outcome) {
    case RoundOutcome::won:
      return "won";
    case RoundOutcome::lost:
      return "lost";
    case RoundOutcome::refused:
      return "refused";
    case RoundOutcome::withdrawn:
      return "withdrawn";
  }
  return "refused";
}

std::string letter_code_to_utf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() * 2);
  for (const char letter : text) {
    switch (letter) {
      case 'c':
        utf8 += "Č";
        break;
      case 's':
        utf8 += "Š";
        break;
      case 'z':
        utf8 += "Ž";
        break;
      default:
        // Any other character reads as the screen's font shows it.
        utf8 += cp852_to_utf8(std::string_view(&letter, 1));
        break;
    }
  }
  return utf8;
}

std::string word_pattern(std::string_view hidden_word,
                         std::string_view revealed) {
  std::string pattern;
  pattern.reserve(hidden_word.size() * 2);
  for (const char letter : hidden_word) {
    if (letter == ' ') {
      pattern += ' ';
    } else if (revealed.find(letter) != std::string_view::npos) {
      pattern += letter_code_to_utf8(std::string_view(&letter, 1));
    } else {
      pattern += '_';
    }
  }
  return pattern;
}

StatisticsShown statistics_of(int rounds_played, int words_guessed) {
  StatisticsShown shown;
  shown.rounds_played = rounds_played;
  shown.words_guessed = words_guessed;
  if (rounds_played <= 0) {
    return shown;
  }
  const double rate =
      static_cast<double>(words_guessed) / rounds_played * 100.0;
  if ((words_guessed * 100) % rounds_played == 0) {
    shown.percent = static_cast<double>(words_guessed * 100 / rounds_played);
  } else {
    // The two-decimal field of the screen's mask, read back as hundredths
    // (not through the locale, whose decimal point may be a comma).
    int hundredths = 0;
    for (const char c : format_numeric_field(rate, 2, 2, true)) {
      if (c >= '0' && c <= '9') {
        hundredths = hundredths * 10 + (c - '0');
      }
    }
    shown.percent = hundredths / 100.0;
  }
  return shown;
}

}  // namespace pelomir
