// SPDX-License-Identifier: GPL-2.0-or-later
// The Slovene number words: the four forms after a number, cardinals by
// gender and case (one to four apart, the rest alike, sedem and osem
// losing their e), compound numbers into the thousands and beyond,
// ordinals as adjectives, and decimals with their "celih".
#include "telling/number_words.h"

#include <gtest/gtest.h>

namespace pelomir {
namespace {

// The form hangs on the count modulo 100, not on its last digit: 101 leaves 1 and takes `one`,
// 1002 leaves 2 and takes `two`, 103 and 104 take `few`. So 21 and 22 are `many` although they end
// in 1 and 2, and so are 0, 100 and 3000, which leave 0. The row for -2 expects the same form as
// 2, so the sign must be dropped before the remainder is matched.
TEST(NumberWords, PluralFormFollowsTheLastTwoDigits) {
  const struct {
    long long count;
    PluralForm form;
  } cases[] = {
      {0, PluralForm::many},   {1, PluralForm::one},
      {2, PluralForm::two},    {3, PluralForm::few},
      {4, PluralForm::few},    {5, PluralForm::many},
      {8, PluralForm::many},   {11, PluralForm::many},
      {12, PluralForm::many},  {13, PluralForm::many},
      {14, PluralForm::many},  {21, PluralForm::many},
      {22, PluralForm::many},  {100, PluralForm::many},
      {101, PluralForm::one},  {102, PluralForm::two},
      {103, PluralForm::few},  {104, PluralForm::few},
      {105, PluralForm::many}, {111, PluralForm::many},
      {112, PluralForm::many}, {201, PluralForm::one},
      {1002, PluralForm::two}, {3000, PluralForm::many},
      {-2, PluralForm::two},
  };
  // The streamed count names the row in a failure, and EXPECT_EQ lets the loop go on, so one run
  // reports every wrong row.
  for (const auto& c : cases) {
    EXPECT_EQ(plural_form(c.count), c.form) << c.count;
  }
}

// Short names keep the table rows below narrow. The two cardinal tests and the ordinal test use
// them; decimals take no gender.
constexpr Gender m = Gender::masculine;
constexpr Gender f = Gender::feminine;
constexpr Gender n = Gender::neuter;

// In a compound only the last part declines: 102 keeps "sto" and turns "dve" into "dveh" and
// "dvema". In 2000 and 3000 the multiplier declines and "tisoč" stays as it is, and the multiplier
// ignores the gender asked for: 2000 in the feminine starts with "dva", not "dve". The masculine
// 3000 has "tri" in the nominative, where a bare 3 has "trije".
TEST(NumberWords, CardinalsByGenderAndCase) {
  // nominative, genitive, dative, accusative, locative, instrumental
  const struct {
    int number;
    Gender gender;
    // The six forms must stand in the order of `cases_in_order` below, because the loop pairs the
    // two arrays by index alone.
    const char* forms[6];
  } cases[] = {
      {1, m, {"en", "enega", "enemu", "en", "enem", "enim"}},
      {1, f, {"ena", "ene", "eni", "eno", "eni", "eno"}},
      {1, n, {"eno", "enega", "enemu", "eno", "enem", "enim"}},
      {2, m, {"dva", "dveh", "dvema", "dva", "dveh", "dvema"}},
      {2, f, {"dve", "dveh", "dvema", "dve", "dveh", "dvema"}},
      {2, n, {"dve", "dveh", "dvema", "dve", "dveh", "dvema"}},
      {3, m, {"trije", "treh", "trem", "tri", "treh", "tremi"}},
      {3, f, {"tri", "treh", "trem", "tri", "treh", "tremi"}},
      {4, m, {"štirje", "štirih", "štirim", "štiri", "štirih", "štirimi"}},
      {4, n, {"štiri", "štirih", "štirim", "štiri", "štirih", "štirimi"}},
      {5, m, {"pet", "petih", "petim", "pet", "petih", "petimi"}},
      {7, f, {"sedem", "sedmih", "sedmim", "sedem", "sedmih", "sedmimi"}},
      {8, f, {"osem", "osmih", "osmim", "osem", "osmih", "osmimi"}},
      {17,
       f,
       {"sedemnajst", "sedemnajstih", "sedemnajstim", "sedemnajst",
        "sedemnajstih", "sedemnajstimi"}},
      {39,
       f,
       {"devetintrideset", "devetintridesetih", "devetintridesetim",
        "devetintrideset", "devetintridesetih", "devetintridesetimi"}},
      {100, f, {"sto", "stotih", "stotim", "sto", "stotih", "stotimi"}},
      {102,
       f,
       {"sto dve", "sto dveh", "sto dvema", "sto dve", "sto dveh",
        "sto dvema"}},
      {1000, f, {"tisoč", "tisoč", "tisoč", "tisoč", "tisoč", "tisoč"}},
      {2000,
       f,
       {"dva tisoč", "dveh tisoč", "dvema tisoč", "dva tisoč", "dveh tisoč",
        "dvema tisoč"}},
      {3000,
       m,
       {"tri tisoč", "treh tisoč", "trem tisoč", "tri tisoč", "treh tisoč",
        "tremi tisoč"}},
      {1008,
       f,
       {"tisoč osem", "tisoč osmih", "tisoč osmim", "tisoč osem", "tisoč osmih",
        "tisoč osmimi"}},
  };
  // Index 3 is the accusative, for example, so the masculine 3 is expected as "tri" there and as
  // "trije" at index 0. A reordering here without the same change in each row would compare the
  // wrong forms.
  const Case cases_in_order[] = {Case::nominative, Case::genitive,
                                 Case::dative,     Case::accusative,
                                 Case::locative,   Case::instrumental};
  for (const auto& c : cases) {
    for (int i = 0; i < 6; ++i) {
      // The message gives the index of the case, not its name: "3 in case 5" is the instrumental
      // of 3.
      EXPECT_EQ(cardinal(c.number, c.gender, cases_in_order[i]), c.forms[i])
          << c.number << " in case " << i;
    }
  }
}

// Units come before tens and are joined by "in", with fixed forms whatever the gender: 21 is
// "enaindvajset" in the masculine, 22 "dvaindvajset" in the feminine. A lone one before a thousand
// or a million is not said, so 1234 starts with "tisoč". Each scale word sets the gender of its
// own multiplier: 3000001 in the feminine gives "trije milijoni" and then "ena", 2000000000 gives
// "dve milijardi".
TEST(NumberWords, CardinalsOfEverySize) {
  const struct {
    // The row 2147483647 is the largest value a 32-bit int holds, so it also covers milliards,
    // millions, thousands and units in one number.
    int number;
    Gender gender;
    const char* words;
  } cases[] = {
      {0, f, "nič"},
      {6, f, "šest"},
      {9, f, "devet"},
      {10, f, "deset"},
      {11, f, "enajst"},
      {12, f, "dvanajst"},
      {14, f, "štirinajst"},
      {19, f, "devetnajst"},
      {20, f, "dvajset"},
      {21, m, "enaindvajset"},
      {22, f, "dvaindvajset"},
      {33, f, "triintrideset"},
      {44, f, "štiriinštirideset"},
      {58, f, "oseminpetdeset"},
      {60, f, "šestdeset"},
      {75, f, "petinsedemdeset"},
      {99, f, "devetindevetdeset"},
      {101, m, "sto en"},
      {101, f, "sto ena"},
      {125, f, "sto petindvajset"},
      {200, f, "dvesto"},
      {999, f, "devetsto devetindevetdeset"},
      {1001, f, "tisoč ena"},
      {1234, f, "tisoč dvesto štiriintrideset"},
      {2002, n, "dva tisoč dve"},
      {3000, m, "tri tisoč"},
      {4005, m, "štiri tisoč pet"},
      {23000, m, "triindvajset tisoč"},
      {21000, f, "enaindvajset tisoč"},
      {101000, f, "sto en tisoč"},
      {999999, f,
       "devetsto devetindevetdeset tisoč devetsto "
       "devetindevetdeset"},
      {1000000, f, "milijon"},
      {2000000, f, "dva milijona"},
      {3000001, f, "trije milijoni ena"},
      {5000000, f, "pet milijonov"},
      {2000000000, f, "dve milijardi"},
      {2147483647, f,
       "dve milijardi sto sedeminštirideset milijonov "
       "štiristo triinosemdeset tisoč šeststo "
       "sedeminštirideset"},
      {-3, f, "minus tri"},
  };
  for (const auto& c : cases) {
    // The case argument is left out, so the expected words are those of the default, the
    // nominative, as "trije milijoni" shows.
    EXPECT_EQ(cardinal(c.number, c.gender), c.words) << c.number;
  }
}

// Only the last part becomes an ordinal when the number has a remainder: 4002 is "štiri tisoč"
// followed by "drugem". A round number is fused into one word instead, as 300 in "tristoti" and
// 3000 in "tritisoči". The neuter nominative ends in -e after some stems ("tretje", "tisoče") and
// in -o after others ("četrto"), so one fixed ending would not do.
TEST(NumberWords, OrdinalsAsAdjectives) {
  const struct {
    int number;
    Gender gender;
    // The member has a long name because `case` is a C++ keyword.
    Case grammatical_case;
    const char* words;
  } cases[] = {
      // The places of a word, up to the longest: na ... mestu.
      {1, n, Case::locative, "prvem"},
      {2, n, Case::locative, "drugem"},
      {3, n, Case::locative, "tretjem"},
      {4, n, Case::locative, "četrtem"},
      {5, n, Case::locative, "petem"},
      {6, n, Case::locative, "šestem"},
      {7, n, Case::locative, "sedmem"},
      {8, n, Case::locative, "osmem"},
      {9, n, Case::locative, "devetem"},
      {10, n, Case::locative, "desetem"},
      {11, n, Case::locative, "enajstem"},
      {20, n, Case::locative, "dvajsetem"},
      {21, n, Case::locative, "enaindvajsetem"},
      {32, n, Case::locative, "dvaintridesetem"},
      {39, n, Case::locative, "devetintridesetem"},
      // Beyond, and other genders and cases.
      {100, n, Case::locative, "stotem"},
      {101, n, Case::locative, "sto prvem"},
      {300, m, Case::nominative, "tristoti"},
      {1000, n, Case::locative, "tisočem"},
      {1000, n, Case::nominative, "tisoče"},
      {2000, m, Case::nominative, "dvatisoči"},
      {3000, m, Case::nominative, "tritisoči"},
      {4002, n, Case::locative, "štiri tisoč drugem"},
      {1003, f, Case::nominative, "tisoč tretja"},
      {3, n, Case::nominative, "tretje"},
      {4, n, Case::nominative, "četrto"},
      {4, f, Case::locative, "četrti"},
      {4, f, Case::accusative, "četrto"},
      {2, m, Case::genitive, "drugega"},
      {7, n, Case::dative, "sedmemu"},
      {8, m, Case::instrumental, "osmim"},
      {1000000, m, Case::nominative, "milijonti"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ordinal(c.number, c.gender, c.grammatical_case), c.words)
        << c.number;
  }
}

// The whole part is feminine and "cela" follows its last two digits: 1.25 has "ena cela", 2.5 "dve
// celi", 3.7 "tri cele", 12.5 "dvanajst celih", and 101.5 is back to "sto ena cela". The decimals
// are read as one number without trailing zeros, so 12.5 ends in "pet", while the leading zero of
// 0.05 is spoken: "nič celih nič pet". A whole number such as 100.0 gets no "celih" at all.
TEST(NumberWords, DecimalsWithTheirWholePart) {
  const struct {
    // Values such as 33.33 and 0.05 have no exact binary form, yet exactly two decimals are
    // expected, so the digits have to come from rounding.
    double number;
    const char* words;
  } cases[] = {
      {100.0, "sto"},
      {0.0, "nič"},
      {33.33, "triintrideset celih triintrideset"},
      {66.67, "šestinšestdeset celih sedeminšestdeset"},
      {12.5, "dvanajst celih pet"},
      {1.25, "ena cela petindvajset"},
      {2.5, "dve celi pet"},
      {3.7, "tri cele sedem"},
      {4.17, "štiri cele sedemnajst"},
      {0.99, "nič celih devetindevetdeset"},
      {0.05, "nič celih nič pet"},
      {101.5, "sto ena cela pet"},
      {-2.5, "minus dve celi pet"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal(c.number), c.words) << c.number;
  }
}

}  // namespace
}  // namespace pelomir
