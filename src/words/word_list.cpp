// SPDX-License-Identifier: GPL-2.0-or-later
// The word list of the run: filled once at start from the word file or the
// built-in list, and grown by own words, which are also appended to the
// word file.
#include "words/word_list.h"

#include <algorithm>
#include <span>

#include "machine/messages.h"
#include "words/word_file.h"

namespace pelomir {
namespace {

// Replaces the whole list. All 3001 slots are made at once, so that add_word can later store by
// index without growing the vector, and entry i of the source lands in slot i + 1 because slot 0
// is unused.
void store_entries(WordList& words, const std::vector<std::string>& entries) {
  words.entries.assign(word_list_capacity + 1, std::string());
  // Entries past 2999 are dropped: 5000 given entries leave word_count at 2999, and slot 3000
  // stays free for one own word.
  const std::size_t count =
      std::min(entries.size(), static_cast<std::size_t>(word_file_load_limit));
  for (std::size_t i = 0; i < count; ++i) {
    words.entries[i + 1] = entries[i];
  }
  words.word_count = static_cast<std::int16_t>(count);
}

// Unlike store_entries this has no cap, so the built-in list must not exceed word_list_capacity.
// With from_file false, add_word passes the entries on for a word file it may have to start.
void store_builtin_list(WordList& words) {
  words.entries.assign(word_list_capacity + 1, std::string());
  std::int16_t count = 0;
  for (const std::string_view entry : builtin_words()) {
    ++count;
    words.entries[static_cast<std::size_t>(count)] = std::string(entry);
  }
  words.word_count = count;
  words.from_file = false;
  words.file_past_load_limit = false;
}

std::string untypeable_notice(const std::string& path,
                              const WordFileContents& contents) {
  // The count is passed twice, to choose the plural form and to fill %lu, so it is made the
  // unsigned long that %lu reads.
  const auto count = static_cast<unsigned long>(contents.untypeable);
  return format_message(
             translate_plural(
                 "%s: %lu entry holds a character that no key can type, "
                 "the first on line %lu; the game never draws it",
                 "%s: %lu entries hold a character that no key can type, "
                 "the first on line %lu; the game never draws them",
                 count),
             path.c_str(), count,
             static_cast<unsigned long>(contents.first_untypeable_line)) +
         '\n';
}

std::string unplayable_notice(const std::string& path) {
  return format_message(_("%s: the file holds no word a round can be played "
                          "on; the game plays its built-in list"),
                        path.c_str()) +
         '\n';
}

std::string unread_notice(const std::string& path,
                          const WordFileContents& contents) {
  const auto lines = static_cast<unsigned long>(contents.unread_lines);
  return format_message(
             translate_plural(
                 "%s: the file holds more than the %d entries a game reads; "
                 "%lu line from line %lu on was not read",
                 "%s: the file holds more than the %d entries a game reads; "
                 "%lu lines from line %lu on were not read",
                 lines),
             path.c_str(), word_file_load_limit, lines,
             static_cast<unsigned long>(contents.first_unread_line)) +
         '\n';
}

}  // namespace

// Uses the same test for a drawable word as read_word_list, so 0 here means that a run would fall
// back to the built-in list.
int playable_entry_count(std::string_view bytes) {
  const WordFileContents contents = read_word_bytes(bytes);
  return static_cast<int>(std::count_if(
      contents.entries.begin(), contents.entries.end(),
      [](const std::string& entry) { return is_drawable_word(entry); }));
}

WordSource read_word_list(WordList& words) {
  words.notice.clear();
  if (words.given_list) {
    store_entries(words, *words.given_list);
    words.from_file = false;
    words.file_past_load_limit = false;
    return WordSource::file;
  }
  // The contents can be missing even for an ordinary file, so each step tests them. Both notices
  // are added before the check for a drawable word and therefore stay when the built-in list is
  // played in the end.
  if (find_word_file(words.file_path) == WordFileKind::Ordinary) {
    const std::optional<WordFileContents> contents =
        read_word_file(words.file_path);
    if (contents && contents->untypeable > 0) {
      words.notice += untypeable_notice(words.file_path, *contents);
    }
    if (contents && contents->unread_lines > 0) {
      words.notice += unread_notice(words.file_path, *contents);
    }
    // A file without one word a round can be played on would leave the
    // game nothing to draw; this run then plays the built-in list, and
    // own words still go into the file.
    if (contents &&
        std::any_of(
            contents->entries.begin(), contents->entries.end(),
            [](const std::string& entry) { return is_drawable_word(entry); })) {
      // One drawable entry is enough, and the undrawable ones are stored too, so word_count counts
      // them as well.
      store_entries(words, contents->entries);
      words.from_file = true;
      // store_entries stops at 2999, so the count equals the limit when the file gives that many
      // entries or more.
      words.file_past_load_limit = words.word_count >= word_file_load_limit;
      return WordSource::file;
    }
    if (contents) {
      words.notice += unplayable_notice(words.file_path);
    }
  }
  store_builtin_list(words);
  return WordSource::builtin;
}

AddWordOutcome add_word(WordList& words, const std::string& word) {
  for (int i = 1; i <= words.word_count; ++i) {
    if (words.entries[static_cast<std::size_t>(i)] == word) {
      return AddWordOutcome{AddWordOutcome::Present, i};
    }
  }
  // Tested before the file is touched, so a full list never leaves a word in the file that the run
  // did not take.
  if (words.word_count >= word_list_capacity) {
    return AddWordOutcome{AddWordOutcome::Full, 0};
  }
  // The file first: when a failed write leaves it damaged the program
  // ends with the list as it was.
  AddWordOutcome outcome{AddWordOutcome::Added, 0};
  if (words.given_list) {
    // A list given at start keeps its own words in the run alone.
  } else if (words.file_past_load_limit) {
    outcome.not_kept = NotKept::list_file_full;
  } else {
    // A list read from the file needs no copy there. Otherwise the span covers entries 1 to
    // word_count, which are the built-in words and the own words added since, and skips the unused
    // entry 0.
    const std::span<const std::string> held =
        words.from_file
            ? std::span<const std::string>()
            : std::span<const std::string>(words.entries)
                  .subspan(1, static_cast<std::size_t>(words.word_count));
    const AppendOutcome append = append_word_line(words.file_path, word, held);
    // A refusal is only recorded; the word still joins the list below.
    outcome.not_kept = append.not_kept;
    outcome.error = append.error;
    outcome.encoding = encoding_name(append.encoding);
  }
  // The count goes up first, since the last word sits at index word_count: with 10 words the new
  // one goes into slot 11.
  ++words.word_count;
  words.entries[static_cast<std::size_t>(words.word_count)] = word;
  outcome.index = words.word_count;
  return outcome;
}

std::string not_kept_notice(const WordList& words, const std::string& word,
                            const AddWordOutcome& outcome) {
  const std::string shown =
      spell_in_encoding(word, WordFileEncoding::Utf8).value_or(word);
  return not_kept_notice(words.file_path, shown, outcome.not_kept,
                         outcome.error, outcome.encoding);
}

KeptWords keep_words_in_file(const std::string& path,
                             std::span<const std::string> words) {
  KeptWords kept;
  std::vector<std::string> held;
  if (find_word_file(path) == WordFileKind::Ordinary) {
    if (std::optional<WordFileContents> contents = read_word_file(path)) {
      held = std::move(contents->entries);
    }
  }
  std::vector<std::string> builtin;
  for (const std::string_view entry : builtin_words()) {
    builtin.emplace_back(entry);
  }
  for (const std::string& word : words) {
    // held grows with each word written, so a word listed twice counts once as written and once as
    // present. This test comes before the one for a full file, so words already there are still
    // counted as present.
    if (std::find(held.begin(), held.end(), word) != held.end()) {
      ++kept.present;
      continue;
    }
    // A line past the entries a game reads would never be played.
    if (held.size() >= static_cast<std::size_t>(word_file_load_limit)) {
      ++kept.unwritable;
      continue;
    }
    const AppendOutcome outcome = append_word_line(path, word, builtin);
    if (outcome.written()) {
      ++kept.written;
      held.push_back(word);
    } else {
      ++kept.unwritable;
    }
  }
  return kept;
}

}  // namespace pelomir
