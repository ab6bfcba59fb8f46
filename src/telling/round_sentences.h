// SPDX-License-Identifier: GPL-2.0-or-later
// The round's events in Slovene words: one short sentence for each event,
// with the Slovene forms after a number, for a screen reader or a speech
// service. Pure: the front ends say or show what these return.
#pragma once

#include <string>
#include <string_view>

#include "game/round_events.h"

namespace pelomir {

// The four forms a Slovene noun takes after a number, chosen by the
// number's last two digits: 1 črka, 2 črki, 3 and 4 črke, 5 and more (and
// 0, 11 to 19) črk; 101 črka, 102 črki, 111 črk.
enum class PluralForm { one, two, few, many };
PluralForm plural_form(int count);

// The number and the noun in its form: counted(3, "črka", "črki", "črke",
// "črk") is "3 črke".
std::string counted(int count, std::string_view one, std::string_view two,
                    std::string_view few, std::string_view many);

// A pattern read out letter by letter: "prazno" for a hidden letter,
// "presledek" for a blank, the letters as themselves ("K, prazno").
std::string read_pattern(std::string_view pattern);

// A rate as a sentence says it: the decimal comma, no trailing zero
// (12,5 where the screen has 12.50).
std::string percent_in_words(double percent);

// The one line a player shares at a class's list game's statistics: the
// list's title, the words guessed of the words played, and the rate.
std::string list_result_line(std::string_view title,
                             const StatisticsShown& shown);

std::string sentence_of(const RoundEvent& event);

// Whether `next` comes at once after `before`, with no key of the player
// between them (a round's end after its last letter, the round on an own
// word after its entry): a speaker lets it follow instead of cutting the
// one before short.
bool follows_at_once(const RoundEvent& before, const RoundEvent& next);

}  // namespace pelomir
