// SPDX-License-Identifier: GPL-2.0-or-later
// The Slovene number words. A number is split into its groups (milijarde,
// milijoni, tisoč, the hundreds and what is below a hundred, the latter
// one word: "petindvajset"); only the last word declines, as in "s sto
// petimi", and the words before it stay as they are.
#include "telling/number_words.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace pelomir {
namespace {

constexpr std::string_view units[] = {"",    "ena",  "dva",   "tri",  "štiri",
                                      "pet", "šest", "sedem", "osem", "devet"};
constexpr std::string_view teens[] = {
    "deset",    "enajst",    "dvanajst",   "trinajst",  "štirinajst",
    "petnajst", "šestnajst", "sedemnajst", "osemnajst", "devetnajst"};
constexpr std::string_view tens[] = {
    "",         "",          "dvajset",    "trideset",  "štirideset",
    "petdeset", "šestdeset", "sedemdeset", "osemdeset", "devetdeset"};
constexpr std::string_view hundreds[] = {
    "",       "sto",     "dvesto",   "tristo",  "štiristo",
    "petsto", "šeststo", "sedemsto", "osemsto", "devetsto"};

int gender_index(Gender gender) {
  return static_cast<int>(gender);
}
int case_index(Case c) {
  return static_cast<int>(c);
}

// One, two, three and four by gender and case; the rest by case alone.
constexpr std::string_view one_forms[3][6] = {
    {"en", "enega", "enemu", "en", "enem", "enim"},
    {"ena", "ene", "eni", "eno", "eni", "eno"},
    {"eno", "enega", "enemu", "eno", "enem", "enim"},
};

std::string small_declined(int number, Gender gender, Case c) {
  const bool masculine = gender == Gender::masculine;
  switch (number) {
    case 1:
      return std::string(one_forms[gender_index(gender)][case_index(c)]);
    case 2: {
      constexpr std::string_view forms[] = {"", "dveh", "dvema",
                                            "", "dveh", "dvema"};
      if (c == Case::nominative || c == Case::accusative) {
        return masculine ? "dva" : "dve";
      }
      return std::string(forms[case_index(c)]);
    }
    case 3: {
      constexpr std::string_view forms[] = {"",    "treh", "trem",
                                            "tri", "treh", "tremi"};
      if (c == Case::nominative) {
        return masculine ? "trije" : "tri";
      }
      return std::string(forms[case_index(c)]);
    }
    case 4: {
      constexpr std::string_view forms[] = {"",      "štirih", "štirim",
                                            "štiri", "štirih", "štirimi"};
      if (c == Case::nominative) {
        return masculine ? "štirje" : "štiri";
      }
      return std::string(forms[case_index(c)]);
    }
    default:
      break;
  }
  return "";
}

// What is below a hundred as its one word, in the nominative; a lone one
// as the gender asks.
std::string below_hundred(int number, Gender gender) {
  if (number < 10) {
    return number <= 4 ? small_declined(number, gender, Case::nominative)
                       : std::string(units[number]);
  }
  if (number < 20) {
    return std::string(teens[number - 10]);
  }
  const int unit = number % 10;
  if (unit == 0) {
    return std::string(tens[number / 10]);
  }
  // "enaindvajset", "dvaindvajset": the unit in its feminine / masculine
  // citation form, whatever the noun.
  const std::string_view unit_word = unit == 2 ? "dva" : units[unit];
  return std::string(unit_word) + "in" + std::string(tens[number / 10]);
}

// A word of the pet kind declined: petih, petim, petimi; sedem and osem
// lose their e (sedmih, osmih); sto becomes stot (stotih).
std::string many_declined(std::string word, Case c) {
  if (c == Case::nominative || c == Case::accusative) {
    return word;
  }
  if (word == "sedem") {
    word = "sedm";
  } else if (word == "osem") {
    word = "osm";
  } else if (word.size() >= 3 && word.compare(word.size() - 3, 3, "sto") == 0) {
    word += "t";
  }
  switch (c) {
    case Case::dative:
      return word + "im";
    case Case::instrumental:
      return word + "imi";
    default:
      break;
  }
  return word + "ih";
}

// The groups of a number below a milijarda: the count of milijoni and of
// tisoč, and the rest below a thousand.
struct Groups {
  int milliards;
  int millions;
  int thousands;
  int rest;
};

Groups groups_of(long long number) {
  return Groups{static_cast<int>(number / 1000000000),
                static_cast<int>(number / 1000000 % 1000),
                static_cast<int>(number / 1000 % 1000),
                static_cast<int>(number % 1000)};
}

// The words of a number below a thousand, all in the nominative, the
// last one as the gender asks.
std::vector<std::string> words_below_thousand(int number, Gender gender) {
  std::vector<std::string> words;
  if (number >= 100) {
    words.emplace_back(hundreds[number / 100]);
  }
  if (number % 100 != 0) {
    words.push_back(below_hundred(number % 100, gender));
  }
  return words;
}

// Before tisoč, three and four take their feminine form whatever the
// gender: "dva tisoč", "tri tisoč", "štiri tisoč".
std::string before_thousand(std::string word) {
  if (word == "trije") {
    return "tri";
  }
  if (word == "štirje") {
    return "štiri";
  }
  return word;
}

// "milijon", "dva milijona", "trije milijoni", "pet milijonov"; the
// milijarda alike, feminine.
std::vector<std::string> big_group(int count, Gender gender,
                                   std::string_view one, std::string_view two,
                                   std::string_view few,
                                   std::string_view many) {
  std::vector<std::string> words;
  if (count == 0) {
    return words;
  }
  if (count > 1) {
    words = words_below_thousand(count, gender);
  }
  switch (plural_form(count)) {
    case PluralForm::one:
      words.emplace_back(one);
      break;
    case PluralForm::two:
      words.emplace_back(two);
      break;
    case PluralForm::few:
      words.emplace_back(few);
      break;
    case PluralForm::many:
      words.emplace_back(many);
      break;
  }
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) {
      text += ' ';
    }
    text += word;
  }
  return text;
}

// The words of a positive number up to its last group, which the callers
// say their own way.
std::vector<std::string> words_before(const Groups& g) {
  std::vector<std::string> words =
      big_group(g.milliards, Gender::feminine, "milijarda", "milijardi",
                "milijarde", "milijard");
  for (std::string& word : big_group(g.millions, Gender::masculine, "milijon",
                                     "milijona", "milijoni", "milijonov")) {
    words.push_back(std::move(word));
  }
  return words;
}

std::string declined_below_thousand(int number, Gender gender, Case c) {
  std::vector<std::string> words;
  if (number >= 100) {
    words.emplace_back(hundreds[number / 100]);
  }
  const int low = number % 100;
  if (low == 0) {
    words.back() = many_declined(words.back(), c);
  } else if (low <= 4) {
    words.push_back(small_declined(low, gender, c));
  } else {
    words.push_back(many_declined(below_hundred(low, gender), c));
  }
  return joined(words);
}

// Adjective endings of a definite adjective by gender and case; a stem
// ending in j or č takes e for o (tretje, tisoče).
std::string adjective(const std::string& stem, Gender gender, Case c) {
  constexpr std::string_view endings[3][6] = {
      {"i", "ega", "emu", "i", "em", "im"},
      {"a", "e", "i", "o", "i", "o"},
      {"o", "ega", "emu", "o", "em", "im"},
  };
  std::string_view ending = endings[gender_index(gender)][case_index(c)];
  const bool soft =
      stem.size() >= 2 &&
      (stem.back() == 'j' || stem.compare(stem.size() - 2, 2, "č") == 0);
  if (soft && ending == "o") {
    ending = "e";
  }
  return stem + std::string(ending);
}

std::string ordinal_stem_below_hundred(int number) {
  constexpr std::string_view stems[] = {"",      "prv",  "drug", "tretj",
                                        "četrt", "pet",  "šest", "sedm",
                                        "osm",   "devet"};
  if (number < 10) {
    return std::string(stems[number]);
  }
  return below_hundred(number, Gender::masculine);
}

// A multiplier joined to its tisoč or milijon: "dvatisoč", "petstotisoč".
std::string joined_multiplier(int count) {
  if (count == 1) {
    return "";
  }
  std::string text;
  for (const std::string& word :
       words_below_thousand(count, Gender::masculine)) {
    text += before_thousand(word);
  }
  return text;
}

}  // namespace

PluralForm plural_form(long long count) {
  const long long last_two = (count < 0 ? -count : count) % 100;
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

std::string cardinal(int number, Gender gender, Case c) {
  if (number == 0) {
    return "nič";
  }
  long long value = number;
  std::string sign;
  if (value < 0) {
    sign = "minus ";
    value = -value;
  }
  const Groups g = groups_of(value);
  std::vector<std::string> words = words_before(g);
  if (g.rest == 0 && g.thousands == 0) {
    // Whole milijoni or milijarde: said as they are.
    return sign + joined(words);
  }
  if (g.rest == 0) {
    // Tisoč does not decline; the count before it does: "dveh tisoč".
    if (g.thousands > 1) {
      words.push_back(before_thousand(
          declined_below_thousand(g.thousands, Gender::masculine, c)));
    }
    words.emplace_back("tisoč");
    return sign + joined(words);
  }
  if (g.thousands > 0) {
    for (std::string& word : big_group(g.thousands, Gender::masculine, "tisoč",
                                       "tisoč", "tisoč", "tisoč")) {
      words.push_back(std::move(word));
    }
    if (g.thousands > 1) {
      words[words.size() - 2] = before_thousand(words[words.size() - 2]);
    }
  }
  words.push_back(declined_below_thousand(g.rest, gender, c));
  return sign + joined(words);
}

std::string ordinal(int number, Gender gender, Case c) {
  if (number <= 0) {
    return cardinal(number, gender, c);
  }
  const Groups g = groups_of(number);
  std::vector<std::string> words;
  std::string stem;
  if (g.rest != 0) {
    words = words_before(g);
    if (g.thousands > 0) {
      for (std::string& word : big_group(g.thousands, Gender::masculine,
                                         "tisoč", "tisoč", "tisoč", "tisoč")) {
        words.push_back(std::move(word));
      }
      if (g.thousands > 1) {
        words[words.size() - 2] = before_thousand(words[words.size() - 2]);
      }
    }
    if (g.rest >= 100) {
      const bool whole_hundreds = g.rest % 100 == 0;
      std::string hundred(hundreds[g.rest / 100]);
      if (whole_hundreds) {
        stem = hundred + "t";
      } else {
        words.push_back(hundred);
      }
    }
    if (g.rest % 100 != 0) {
      stem = ordinal_stem_below_hundred(g.rest % 100);
    }
  } else if (g.thousands != 0) {
    Groups above = g;
    above.thousands = 0;
    words = words_before(above);
    stem = joined_multiplier(g.thousands) + "tisoč";
  } else if (g.millions != 0) {
    words = big_group(g.milliards, Gender::feminine, "milijarda", "milijardi",
                      "milijarde", "milijard");
    stem = joined_multiplier(g.millions) + "milijont";
  } else {
    stem = joined_multiplier(g.milliards) + "milijardt";
  }
  words.push_back(adjective(stem, gender, c));
  return joined(words);
}

std::string decimal(double number) {
  const long long hundredths = std::llround(std::fabs(number) * 100.0);
  const std::string sign = number < 0 && hundredths != 0 ? "minus " : "";
  const int whole = static_cast<int>(hundredths / 100);
  const int fraction = static_cast<int>(hundredths % 100);
  std::string text = sign + cardinal(whole, Gender::feminine);
  if (fraction == 0) {
    return text;
  }
  constexpr std::string_view whole_forms[] = {"cela", "celi", "cele", "celih"};
  text += ' ';
  text +=
      whole == 0 ? "celih" : whole_forms[static_cast<int>(plural_form(whole))];
  text += ' ';
  if (fraction % 10 == 0) {
    return text + cardinal(fraction / 10, Gender::feminine);
  }
  if (fraction < 10) {
    text += "nič ";
  }
  return text + cardinal(fraction, Gender::feminine);
}

}  // namespace pelomir
