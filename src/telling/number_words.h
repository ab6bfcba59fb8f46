// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers as Slovene words, for what is said rather than shown: cardinals
// in every case and gender (the dual included), ordinals, and a decimal
// number with its "cela / celi / cele / celih", and the form a noun takes
// after a number. Pure.
#pragma once

#include <string>

namespace pelomir {

// The four forms a Slovene noun takes after a number, chosen by the
// number's last two digits: 1 črka, 2 črki, 3 and 4 črke, 5 and more (and
// 0, 11 to 19) črk; 101 črka, 102 črki, 111 črk.
enum class PluralForm { one, two, few, many };
PluralForm plural_form(long long count);

enum class Gender { masculine, feminine, neuter };
enum class Case {
  nominative,
  genitive,
  dative,
  accusative,
  locative,
  instrumental
};

// The number in words, declined on its last word as Slovene declines a
// compound number: cardinal(3, Gender::feminine, Case::instrumental) is
// "tremi", cardinal(125, ...nominative) "sto petindvajset", cardinal(8,
// ...genitive) "osmih". A negative number starts with "minus".
std::string cardinal(int number, Gender gender = Gender::feminine,
                     Case grammatical_case = Case::nominative);

// The ordinal, declined as a definite adjective: ordinal(4, Gender::neuter,
// Case::locative) is "četrtem" (na četrtem mestu), ordinal(101, ...) "sto
// prvem", ordinal(2000, ...) "dvatisočem". Numbers from 1 on.
std::string ordinal(int number, Gender gender = Gender::neuter,
                    Case grammatical_case = Case::locative);

// A number with up to two decimals, as it is read: 33.33 is
// "triintrideset celih triintrideset", 2.5 "dve celi pet", 0.05 "nič
// celih nič pet", a whole number the cardinal alone (feminine). The noun
// after a number with decimals is in the genitive singular.
std::string decimal(double number);

}  // namespace pelomir
