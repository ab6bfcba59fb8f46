// SPDX-License-Identifier: GPL-2.0-or-later
// The sentences of the round's events. Where the screen has a text of its
// own (the vowel warning, the result line, the lost word, the statistics)
// the sentence says it in ordinary spelling; the rest is said as plainly as
// a careful Slovene writer would.
#include "telling/round_sentences.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "game/round_rules.h"

namespace pelomir {
namespace {

constexpr std::string_view hidden_letter = "prazno";
constexpr std::string_view blank = "presledek";

std::string letters(int count) {
  return counted(count, "črka", "črki", "črke", "črk");
}

std::string mistakes_of_all(int mistakes) {
  return counted(mistakes, "napaka", "napaki", "napake", "napak") + " od " +
         std::to_string(losing_mistakes) + ".";
}

// "Prvi 2 črki ne smeta biti samoglasnika." The adjective, the verb and
// the noun follow the number's form.
std::string vowel_lock_sentence(int vowel_lock) {
  if (vowel_lock <= 0) {
    return "Samoglasniki so dovoljeni.";
  }
  if (vowel_lock == 1) {
    return "Prva črka ne sme biti samoglasnik.";
  }
  const std::string number = std::to_string(vowel_lock);
  switch (plural_form(vowel_lock)) {
    case PluralForm::one:
      return "Prva " + number + " črka ne sme biti samoglasnik.";
    case PluralForm::two:
      return "Prvi " + number + " črki ne smeta biti samoglasnika.";
    case PluralForm::few:
      return "Prve " + number + " črke ne smejo biti samoglasniki.";
    case PluralForm::many:
      break;
  }
  return "Prvih " + number + " črk ne sme biti samoglasnikov.";
}

// "na 1. mestu", "na 2. in 4. mestu", "na 1., 3. in 5. mestu".
std::string places(const std::vector<int>& positions) {
  std::string text = "na ";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) {
      text += i + 1 == positions.size() ? " in " : ", ";
    }
    text += std::to_string(positions[i]) + ".";
  }
  return text + " mestu.";
}

// A reading that opens a sentence starts with a capital ("Prazno, A").
std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

std::string round_sentence(const RoundStarted& round) {
  return "Nova beseda, " + letters(round.length) + ": " +
         read_pattern(round.pattern) + ". " +
         vowel_lock_sentence(round.vowel_lock);
}

std::string letter_sentence(const LetterJudged& letter) {
  switch (letter.result) {
    case LetterResult::hit:
      return letter.letter + " je " + places(letter.positions) + " " +
             capitalised(read_pattern(letter.pattern)) + ".";
    case LetterResult::miss:
      return "Črke " + letter.letter + " ni. " +
             mistakes_of_all(letter.mistakes);
    case LetterResult::repeat:
      return "Črka " + letter.letter + " je že izbrana.";
    case LetterResult::vowel_refused:
      // The screen's warning: SAMOGLASNIKI NISO ŠE DOVOLJENI!
      return "Samoglasniki niso še dovoljeni! Črka " + letter.letter +
             " šteje za napako. " + mistakes_of_all(letter.mistakes);
  }
  return "";
}

std::string own_word_sentence(const OwnWordEntered& own) {
  switch (own.result) {
    case OwnWordResult::added:
      return "Vpisana beseda je dodana na seznam.";
    case OwnWordResult::present:
      return "Vpisana beseda je že na seznamu.";
    case OwnWordResult::full:
      return "Seznam besed je poln, zato vpisana beseda ni shranjena.";
    case OwnWordResult::withdrawn:
      break;
  }
  // The word is not said: the player who guesses is listening too.
  if (own.text.empty()) {
    return "Nobena beseda ni vpisana.";
  }
  if (own.text.find_first_not_of(' ') == std::string::npos) {
    return "Vpisana beseda nima nobene črke.";
  }
  return "Vpisana beseda je prekratka.";
}

// The result line of a win: BREZ NAPAKE, Z ENO SAMO NAPAKO, Z <2>
// NAPAKAMI, S <n> NAPAKAMI; "z" before dvema, "s" before the others.
std::string won_sentence(const RoundEnded& end) {
  std::string text = "Čestitam, uganil si besedo " + end.word + " ";
  if (end.mistakes == 0) {
    text += "brez napake";
  } else if (end.mistakes == 1) {
    text += "z eno samo napako";
  } else {
    text += end.mistakes == 2 ? "z " : "s ";
    text += std::to_string(end.mistakes);
    text += plural_form(end.mistakes) == PluralForm::two ? " napakama"
                                                         : " napakami";
  }
  return text + "!";
}

std::string round_end_sentence(const RoundEnded& end) {
  switch (end.outcome) {
    case RoundOutcome::won:
      return won_sentence(end);
    case RoundOutcome::lost:
      return "Nisi uganil besede " + end.word + ".";
    case RoundOutcome::refused:
      return "Beseda je predolga za zaslon, zato je krog končan.";
    case RoundOutcome::withdrawn:
      return "Krog ne šteje.";
  }
  return "";
}

}  // namespace

std::string percent_in_words(double percent) {
  const long hundredths = std::lround(percent * 100.0);
  std::string text = std::to_string(hundredths / 100);
  if (hundredths % 100 != 0) {
    const long fraction = hundredths % 100;
    text += ",";
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) {
      text += static_cast<char>('0' + fraction % 10);
    }
  }
  return text;
}

std::string list_result_line(std::string_view title,
                             const StatisticsShown& shown) {
  return "Seznam \u00BB" + std::string(title) + "\u00AB: uganjene besede " +
         std::to_string(shown.words_guessed) + " od " +
         std::to_string(shown.rounds_played) + ", uspeh " +
         percent_in_words(shown.percent) + " %.";
}

namespace {

// UGANIL SI 3 OD 4 BESED / TO JE 75 % USPEH, in ordinary spelling.
std::string statistics_sentence(const StatisticsShown& shown) {
  const std::string percent = percent_in_words(shown.percent);
  // After "od": 1 besede, 2 besed, 5 besed, 101 besede.
  const std::string_view words =
      plural_form(shown.rounds_played) == PluralForm::one ? "besede" : "besed";
  return "Uganil si " + std::to_string(shown.words_guessed) + " od " +
         std::to_string(shown.rounds_played) + " " + std::string(words) +
         ". To je " + percent + " % uspeh.";
}

struct Sentence {
  std::string operator()(const RoundStarted& e) const {
    return round_sentence(e);
  }
  std::string operator()(const LetterJudged& e) const {
    return letter_sentence(e);
  }
  std::string operator()(const OwnWordEntered& e) const {
    return own_word_sentence(e);
  }
  std::string operator()(const RoundEnded& e) const {
    return round_end_sentence(e);
  }
  std::string operator()(const StatisticsShown& e) const {
    return statistics_sentence(e);
  }
};

}  // namespace

PluralForm plural_form(int count) {
  const int last_two = (count < 0 ? -count : count) % 100;
  if (last_two == 1) {
    return PluralForm::one;
  }
  if (last_two == 2) {
    return PluralForm::two;
  }
  if (last_two == 3 || last_two == 4) {
    return PluralForm::few;
  }
  return PluralForm::many;
}

std::string counted(int count, std::string_view one, std::string_view two,
                    std::string_view few, std::string_view many) {
  std::string text = std::to_string(count) + " ";
  switch (plural_form(count)) {
    case PluralForm::one:
      return text += one;
    case PluralForm::two:
      return text += two;
    case PluralForm::few:
      return text += few;
    case PluralForm::many:
      break;
  }
  return text += many;
}

std::string read_pattern(std::string_view pattern) {
  std::string text;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // One UTF-8 character: its first byte and the continuation bytes.
    std::size_t end = i + 1;
    while (end < pattern.size() &&
           (static_cast<unsigned char>(pattern[end]) & 0xC0) == 0x80) {
      ++end;
    }
    const std::string_view character = pattern.substr(i, end - i);
    if (!text.empty()) {
      text += ", ";
    }
    if (character == "_") {
      text += hidden_letter;
    } else if (character == " ") {
      text += blank;
    } else {
      text += character;
    }
    i = end;
  }
  return text;
}

std::string sentence_of(const RoundEvent& event) {
  return std::visit(Sentence{}, event);
}

bool follows_at_once(const RoundEvent& before, const RoundEvent& next) {
  if (std::holds_alternative<RoundEnded>(next)) {
    return std::holds_alternative<LetterJudged>(before) ||
           std::holds_alternative<OwnWordEntered>(before);
  }
  if (std::holds_alternative<RoundStarted>(next)) {
    return std::holds_alternative<OwnWordEntered>(before);
  }
  return false;
}

}  // namespace pelomir
