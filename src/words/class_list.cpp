// SPDX-License-Identifier: GPL-2.0-or-later
// A class's list: the typed title and lines read into a list with each
// refusal named, and the list's text in a link code and back. A code is
// taken only when it reads back to exactly the text the game makes of a
// list, so that a link nobody made here plays nothing unchecked.
#include "words/class_list.h"

#include <algorithm>

#include "machine/code_page.h"
#include "words/link_code.h"

namespace pelomir {
namespace {

constexpr std::string_view fragment_name = "seznam=";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// UTF-8 that decodes and encodes back to the same bytes.
bool is_utf8(std::string_view text, const std::u32string& characters) {
  std::string again;
  again.reserve(text.size());
  for (const char32_t character : characters) {
    again += utf8_encode(character);
  }
  return again == text;
}

ListTitleProblem title_problem(std::string_view title) {
  if (title.empty()) {
    return ListTitleProblem::missing;
  }
  const std::u32string characters = utf8_decode(title);
  if (!is_utf8(title, characters)) {
    return ListTitleProblem::character;
  }
  if (characters.size() > class_list_title_limit) {
    return ListTitleProblem::too_long;
  }
  for (const char32_t character : characters) {
    // Control characters, and the line ends that would split the text.
    if (character < 0x20 || (character >= 0x7F && character < 0xA0) ||
        character == 0x2028 || character == 0x2029) {
      return ListTitleProblem::character;
    }
  }
  return ListTitleProblem::none;
}

// The lines of a text, split at LF (a CR before it goes with the trim).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

ListDraft read_class_list(std::string_view title, std::string_view lines) {
  ListDraft draft;
  const std::string_view typed_title = trimmed(title);
  draft.title_problem = title_problem(typed_title);
  if (draft.title_problem == ListTitleProblem::none) {
    draft.list.title = std::string(typed_title);
  }
  // The text's size as the link will carry it: the title is counted even
  // when refused, so that mending it cannot push words out.
  std::size_t text_size = typed_title.size();
  std::size_t number = 0;
  for (const std::string_view raw : lines_of(lines)) {
    ++number;
    const std::string_view line = trimmed(raw);
    if (line.empty()) {
      continue;
    }
    ListLineRefusal refusal;
    refusal.line = number;
    refusal.text = std::string(line);
    GivenWord word = read_given_word(line);
    if (word.refusal != WordRefusal::none) {
      refusal.problem = ListLineProblem::word;
      refusal.word = std::move(word);
    } else if (std::find(draft.list.words.begin(), draft.list.words.end(),
                         word.word) != draft.list.words.end()) {
      refusal.problem = ListLineProblem::twice;
    } else if (draft.list.words.size() >= class_list_word_limit) {
      refusal.problem = ListLineProblem::too_many_words;
    } else if (text_size + 1 + word_in_capitals(word.word).size() >
               class_list_text_limit) {
      refusal.problem = ListLineProblem::too_long_list;
    } else {
      text_size += 1 + word_in_capitals(word.word).size();
      draft.list.words.push_back(std::move(word.word));
      continue;
    }
    draft.refusals.push_back(std::move(refusal));
  }
  return draft;
}

std::string class_list_text(const ClassList& list) {
  std::string text = list.title;
  for (const std::string& word : list.words) {
    text += '\n';
    text += word_in_capitals(word);
  }
  return text;
}

std::string class_list_code(const ClassList& list) {
  return encode_link_code(class_list_text(list));
}

std::string_view class_list_code_of_link(std::string_view link) {
  const std::size_t hash = link.find('#');
  if (hash != std::string_view::npos) {
    link.remove_prefix(hash + 1);
  }
  if (link.starts_with(fragment_name)) {
    link.remove_prefix(fragment_name.size());
  }
  return link;
}

std::optional<ClassList> class_list_from_code(std::string_view code) {
  const std::optional<std::string> text =
      decode_link_code(class_list_code_of_link(code));
  if (!text || text->size() > class_list_text_limit) {
    return std::nullopt;
  }
  const std::size_t title_end = text->find('\n');
  if (title_end == std::string::npos) {
    return std::nullopt;  // a title and no word
  }
  const std::string_view title = std::string_view(*text).substr(0, title_end);
  if (title_problem(title) != ListTitleProblem::none ||
      trimmed(title) != title) {
    return std::nullopt;
  }
  const ListDraft draft =
      read_class_list(title, std::string_view(*text).substr(title_end + 1));
  // Only the text the game itself makes: every line a word, in capitals,
  // once, within the limits.
  ClassList list = draft.list;
  if (!draft.refusals.empty() || list.words.empty() ||
      class_list_text(list) != *text) {
    return std::nullopt;
  }
  return list;
}

}  // namespace pelomir
