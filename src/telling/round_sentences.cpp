// SPDX-License-Identifier: GPL-2.0-or-later
// The sentences of the round's events. Where the screen has a text of its
// own (the vowel warning, the result line, the lost word, the statistics)
// the sentence says it in ordinary spelling; the rest is said as plainly as
// a careful Slovene writer would, to the player as "ti", never assuming
// who plays. Counts and places are words: a voice cannot decline a digit.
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

// A sentence starts with a capital: the first letter of its text, ASCII,
// č š ž or an accented vowel (á ó, the names of A and O).
std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  } else if (text.size() >= 2 &&
             (text.compare(0, 2, "č") == 0 || text.compare(0, 2, "š") == 0 ||
              text.compare(0, 2, "ž") == 0)) {
    text[1] = static_cast<char>(text[1] - 1);
  } else if (text.size() >= 2 &&
             (text.compare(0, 2, "á") == 0 || text.compare(0, 2, "ó") == 0)) {
    text[1] = static_cast<char>(text[1] - 0x20);
  }
  return text;
}

std::string_view noun_form(int count, std::string_view one,
                           std::string_view two, std::string_view few,
                           std::string_view many) {
  switch (plural_form(count)) {
    case PluralForm::one:
      return one;
    case PluralForm::two:
      return two;
    case PluralForm::few:
      return few;
    case PluralForm::many:
      break;
  }
  return many;
}

std::string letters(int count) {
  return counted(count, "črka", "črki", "črke", "črk");
}

// "Dve napaki od osmih."
std::string mistakes_of_all(int mistakes) {
  return capitalised(counted(mistakes, "napaka", "napaki", "napake", "napak")) +
         " od " + cardinal(losing_mistakes, Gender::feminine, Case::genitive) +
         ".";
}

// The rule of the first letters the player chooses, not of the word:
// "Prvi dve črki, ki ju izbereš, ne smeta biti samoglasnika."
std::string vowel_lock_sentence(int vowel_lock) {
  if (vowel_lock <= 0) {
    return "Izbereš lahko tudi samoglasnike.";
  }
  if (vowel_lock == 1) {
    return "Prva črka, ki jo izbereš, ne sme biti samoglasnik.";
  }
  const std::string number = cardinal(vowel_lock, Gender::feminine);
  switch (plural_form(vowel_lock)) {
    case PluralForm::one:
      return "Prva " + number +
             " črka, ki jo izbereš, ne sme biti samoglasnik.";
    case PluralForm::two:
      return "Prvi " + number +
             " črki, ki ju izbereš, ne smeta biti samoglasnika.";
    case PluralForm::few:
      return "Prve " + number +
             " črke, ki jih izbereš, ne smejo biti samoglasniki.";
    case PluralForm::many:
      break;
  }
  return "Prvih " + number + " črk, ki jih izbereš, ne sme biti samoglasnikov.";
}

// "na prvem mestu", "na drugem in četrtem mestu", "na prvem, tretjem in
// petem mestu".
std::string places(const std::vector<int>& positions) {
  std::string text = "na ";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) {
      text += i + 1 == positions.size() ? " in " : ", ";
    }
    text += ordinal(positions[i], Gender::neuter, Case::locative);
  }
  return text + " mestu.";
}

Said round_sentence(const RoundStarted& round) {
  Said said("Nova beseda, " + letters(round.length) + ": ");
  said += read_pattern(round.pattern);
  said += ". " + vowel_lock_sentence(round.vowel_lock);
  return said;
}

constexpr std::string_view vowels_now_allowed =
    " Zdaj lahko izbereš tudi samoglasnike.";

Said letter_sentence(const LetterJudged& letter) {
  Said said;
  switch (letter.result) {
    case LetterResult::hit:
      said.letter(letter.letter);
      said += " je " + places(letter.positions) + " ";
      said += read_pattern(letter.pattern).capitalise();
      said += ".";
      break;
    case LetterResult::miss:
      said += "Črke ";
      said.letter(letter.letter);
      said += " ni. " + mistakes_of_all(letter.mistakes);
      break;
    case LetterResult::repeat:
      said += "Črka ";
      said.letter(letter.letter);
      said += " je že izbrana.";
      break;
    case LetterResult::vowel_refused:
      // The screen's warning: SAMOGLASNIKI NISO ŠE DOVOLJENI!
      said += "Samoglasniki niso še dovoljeni! Črka ";
      said.letter(letter.letter);
      said += " šteje za napako. " + mistakes_of_all(letter.mistakes);
      break;
  }
  if (letter.vowels_allowed) {
    said += vowels_now_allowed;
  }
  return said;
}

std::string own_word_sentence(const OwnWordEntered& own) {
  switch (own.result) {
    case OwnWordResult::added:
      return "Vnos je končan. Lastna beseda je dodana na seznam besed.";
    case OwnWordResult::present:
      return "Vnos je končan. Lastna beseda je že na seznamu besed.";
    case OwnWordResult::full:
      return "Vnos je končan. Seznam besed je poln, zato lastna beseda ni "
             "shranjena.";
    case OwnWordResult::not_kept:
      return "Vnos je končan. Lastna beseda se igra, a ni shranjena v "
             "datoteko z besedami.";
    case OwnWordResult::withdrawn:
      break;
  }
  // The word is not said: the player who guesses is listening too.
  if (own.text.empty()) {
    return "Vnos je končan brez besede.";
  }
  if (own.text.find_first_not_of(' ') == std::string::npos) {
    return "Vnos je končan. Lastna beseda nima nobene črke.";
  }
  return "Vnos je končan. Lastna beseda je prekratka.";
}

// The result line of a win: BREZ NAPAKE, Z ENO SAMO NAPAKO, Z <2>
// NAPAKAMI, S <n> NAPAKAMI, said with the dual and the instrumental:
// "z dvema napakama", "s tremi napakami".
std::string won_sentence(const RoundEnded& end) {
  std::string text = "Čestitke, beseda " + end.word + " je uganjena ";
  if (end.mistakes == 0) {
    text += "brez napake";
  } else if (end.mistakes == 1) {
    text += "z eno samo napako";
  } else {
    const std::string number =
        cardinal(end.mistakes, Gender::feminine, Case::instrumental);
    // "s" before a voiceless sound, "z" before the rest.
    const bool voiceless =
        std::string_view("cfhkpst").find(number[0]) != std::string::npos ||
        number.compare(0, 2, "č") == 0 || number.compare(0, 2, "š") == 0;
    text += voiceless ? "s " : "z ";
    text += number;
    text += plural_form(end.mistakes) == PluralForm::two ? " napakama"
                                                         : " napakami";
  }
  return text + "!";
}

// "Uganjenih besed: tri od štirih. Uspešnost: petinsedemdeset odstotkov."
std::string statistics_sentence(const StatisticsShown& shown) {
  if (shown.rounds_played <= 0) {
    return "Noben krog ni odigran.";
  }
  std::string text =
      "Uganjenih besed: " + cardinal(shown.words_guessed, Gender::feminine) +
      " od " + cardinal(shown.rounds_played, Gender::feminine, Case::genitive) +
      ". Uspešnost: ";
  const long long hundredths = std::llround(shown.percent * 100.0);
  if (hundredths % 100 != 0) {
    // After a number with decimals: "triintrideset celih triintrideset
    // odstotka".
    return text + decimal(shown.percent) + " odstotka.";
  }
  const int whole = static_cast<int>(hundredths / 100);
  return text + cardinal(whole, Gender::masculine) + " " +
         std::string(noun_form(whole, "odstotek", "odstotka", "odstotki",
                               "odstotkov")) +
         ".";
}

struct Sentence {
  Said operator()(const RoundStarted& e) const { return round_sentence(e); }
  Said operator()(const LetterJudged& e) const { return letter_sentence(e); }
  Said operator()(const OwnWordOpened&) const {
    return Said(
        "Vnos lastne besede. Vpiši besedo, ki jo bo treba uganiti, in "
        "pritisni Enter ali Esc.");
  }
  Said operator()(const OwnWordEntered& e) const {
    return Said(own_word_sentence(e));
  }
  Said operator()(const RoundEnded& e) const {
    Said said = round_result(e);
    said += " ";
    said += interlude_sentence(e);
    return said;
  }
  Said operator()(const StatisticsShown& e) const {
    return Said(statistics_sentence(e));
  }
};

// The letters' names, capitals as the events carry them.
struct LetterName {
  std::string_view letter;
  std::string_view name;
};
constexpr LetterName letter_names[] = {
    {"A", "á"},         {"B", "be"},  {"C", "ce"},      {"Č", "čé"},
    {"D", "de"},        {"E", "e"},   {"F", "ef"},      {"G", "ge"},
    {"H", "ha"},        {"I", "i"},   {"J", "jé"},      {"K", "ka"},
    {"L", "el"},        {"M", "em"},  {"N", "en"},      {"O", "ó"},
    {"P", "pe"},        {"Q", "ku"},  {"R", "er"},      {"S", "es"},
    {"Š", "eš"},        {"T", "te"},  {"U", "u"},       {"V", "ve"},
    {"W", "dvojni ve"}, {"X", "iks"}, {"Y", "ipsilon"}, {"Z", "ze"},
    {"Ž", "že"},
};

void escape_xml(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
}

}  // namespace

std::string_view interlude_sentence(const RoundEnded& end) {
  if (end.no_word_left) {
    return "Besed za nov krog ni več: katera koli tipka konča igro.";
  }
  return "Za nov krog pritisni katero koli tipko, za konec igre pa Esc.";
}

Said::Said(std::string words) {
  if (!words.empty()) {
    parts_.push_back(Part{std::move(words), false});
  }
}

Said& Said::operator+=(std::string_view words) {
  if (words.empty()) {
    return *this;
  }
  if (!parts_.empty() && !parts_.back().letter) {
    parts_.back().text += words;
  } else {
    parts_.push_back(Part{std::string(words), false});
  }
  return *this;
}

Said& Said::operator+=(const Said& more) {
  for (const Part& part : more.parts_) {
    if (part.letter) {
      letter(part.text);
    } else {
      *this += part.text;
    }
  }
  return *this;
}

Said& Said::letter(std::string_view letter) {
  parts_.push_back(Part{std::string(letter), true});
  return *this;
}

std::string Said::text() const {
  std::string text;
  for (const Part& part : parts_) {
    text += part.text;
  }
  return text;
}

std::string Said::heard() const {
  std::string text;
  for (const Part& part : parts_) {
    if (!part.letter) {
      text += part.text;
      continue;
    }
    // A name that opens a sentence starts with a capital.
    const bool opening =
        text.empty() || (text.size() >= 2 && text.back() == ' ' &&
                         std::string_view(".!?").find(text[text.size() - 2]) !=
                             std::string_view::npos);
    const std::string name = letter_name(part.text);
    text += opening ? capitalised(name) : name;
  }
  return capitalised(text);
}

// Each sentence in an <s> of its own: without it, a voice may drop a
// letter that opens a sentence (espeak-ng does, before a comma).
std::string Said::ssml() const {
  std::string text = "<speak><s>";
  char last = '\0';
  for (const Part& part : parts_) {
    if (part.letter) {
      text += "<say-as interpret-as=\"characters\">";
      escape_xml(text, part.text);
      text += "</say-as>";
      last = 'x';
      continue;
    }
    for (const char c : part.text) {
      if (c == ' ' && (last == '.' || last == '!' || last == '?')) {
        text += "</s> <s>";
      } else {
        escape_xml(text, std::string_view(&c, 1));
      }
      last = c;
    }
  }
  return text + "</s></speak>";
}

Said& Said::capitalise() {
  if (!parts_.empty() && !parts_.front().letter) {
    parts_.front().text = capitalised(std::move(parts_.front().text));
  }
  return *this;
}

bool Said::operator==(const Said& other) const {
  return parts_ == other.parts_;
}

std::string letter_name(std::string_view letter) {
  for (const LetterName& known : letter_names) {
    if (known.letter == letter) {
      return std::string(known.name);
    }
  }
  return std::string(letter);
}

std::string counted(int count, std::string_view one, std::string_view two,
                    std::string_view few, std::string_view many) {
  return cardinal(count, Gender::feminine) + " " +
         std::string(noun_form(count, one, two, few, many));
}

Said read_pattern(std::string_view pattern) {
  Said said;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // One UTF-8 character: its first byte and the continuation bytes.
    std::size_t end = i + 1;
    while (end < pattern.size() &&
           (static_cast<unsigned char>(pattern[end]) & 0xC0) == 0x80) {
      ++end;
    }
    const std::string_view character = pattern.substr(i, end - i);
    if (i > 0) {
      said += ", ";
    }
    if (character == "_") {
      said += hidden_letter;
    } else if (character == " ") {
      said += blank;
    } else {
      said.letter(character);
    }
    i = end;
  }
  return said;
}

Said round_result(const RoundEnded& end) {
  switch (end.outcome) {
    case RoundOutcome::won:
      return Said(won_sentence(end));
    case RoundOutcome::lost:
      return Said("Beseda je bila " + end.word + ".");
    case RoundOutcome::refused:
      return Said("Beseda je predolga za zaslon, zato je krog končan.");
    case RoundOutcome::withdrawn:
      return Said("Krog ne šteje.");
  }
  return Said();
}

Said said_of(const RoundEvent& event) {
  return std::visit(Sentence{}, event);
}

std::string sentence_of(const RoundEvent& event) {
  return said_of(event).text();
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
         std::to_string(shown.rounds_played) + ", uspe\u0161nost " +
         percent_in_words(shown.percent) + " %.";
}

}  // namespace pelomir
