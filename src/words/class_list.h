// SPDX-License-Identifier: GPL-2.0-or-later
// A list of words for a class, carried whole in a link (#seznam=CODE): its
// title and words as a teacher types them, each word checked as an own
// word with every refusal named, and its code, made and read back with the
// check byte that every link code carries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "words/given_word.h"

namespace pelomir {

// A link must stay short enough for a QR code that a phone reads from a
// projected screen: at most this many words, and this many bytes of the
// list's text (its title, its words in UTF-8 capitals, a line feed each).
inline constexpr std::size_t class_list_word_limit = 60;
inline constexpr std::size_t class_list_text_limit = 600;
// Characters of the title, as the status line has room for them.
inline constexpr std::size_t class_list_title_limit = 40;

struct ClassList {
  std::string title;               // UTF-8, as typed
  std::vector<std::string> words;  // in the letter code, each once
};

// Why one typed line is not in the list.
enum class ListLineProblem {
  word = 1,            // the own-word rule refused it (see `word`)
  twice = 2,           // the list holds it already
  too_many_words = 3,  // past class_list_word_limit
  too_long_list = 4,   // past class_list_text_limit
};

struct ListLineRefusal {
  std::size_t line = 0;  // from 1, counting every typed line
  std::string text;      // the line as typed, blanks at its ends trimmed
  ListLineProblem problem = ListLineProblem::word;
  GivenWord word;  // for `word`: the reason and its detail
};

// Why a title is not taken.
enum class ListTitleProblem { none, missing, too_long, character };

struct ListDraft {
  ClassList list;
  ListTitleProblem title_problem = ListTitleProblem::none;
  std::vector<ListLineRefusal> refusals;
};

// A title and words one a line (LF or CR LF; blank lines skipped, blanks at
// a line's ends trimmed), taken in order until a limit is reached.
ListDraft read_class_list(std::string_view title, std::string_view lines);

// The list as its link carries it: TITLE, then each word in UTF-8
// capitals, each on a line of its own after a line feed.
std::string class_list_text(const ClassList& list);

// The code of the list for #seznam=.
std::string class_list_code(const ClassList& list);

// What a link, "seznam=CODE" or the code alone brings: the list, or
// nothing when the link is damaged or holds no list the game can play.
std::optional<ClassList> class_list_from_code(std::string_view code);

// The part of a link that is the list's code: what follows "#seznam=" or a
// leading "seznam="; the text itself when it has neither.
std::string_view class_list_code_of_link(std::string_view link);

}  // namespace pelomir
