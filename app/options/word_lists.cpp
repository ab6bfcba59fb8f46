// SPDX-License-Identifier: GPL-2.0-or-later
// Finding and reading the list --words names. Every entry is checked as an
// own word is (3 to 39 letters, blanks, Č Š Ž in any of the game's
// spellings) and kept once; a list with no such entry is refused with the
// reason. Names compare as the game reads letters: case and the caron
// letters' spelling do not matter.
#include "options/word_lists.h"

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/messages.h"
#include "options/kvtml_file.h"
#include "words/class_list.h"
#include "words/given_word.h"
#include "words/word_file.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

// The Slovene names of KDE's lists, for the titles that are only a file's
// name and for `--words živali`.
struct ListName {
  std::string_view file;
  std::string_view slovene;
};
constexpr ListName list_names[] = {
    {"animals", "Živali"},
    {"clothing", "Oblačila"},
    {"computers", "Računalništvo"},
    {"currencies", "Denarne valute"},
    {"easy", "Lahke besede"},
    {"fruits", "Sadje"},
    {"hard", "Težke besede"},
    {"inventions", "Iznajdbe"},
    {"medium", "Srednje težke besede"},
    {"numbers", "Števila"},
    {"objects", "Predmeti"},
    {"people", "Ljudje"},
    {"professions", "Poklici"},
    {"space", "Vesolje"},
    {"sports", "Šport"},
    {"transportation", "Prevozna sredstva"},
    {"vegetables", "Zelenjava"},
    {"worldcapitals", "Glavna mesta"},
};

constexpr std::string_view kvtml_suffix = ".kvtml";

std::string_view slovene_name(std::string_view file) {
  for (const ListName& name : list_names) {
    if (name.file == file) {
      return name.slovene;
    }
  }
  return "";
}

// A name as the game reads it: capitals in the letter code; other text
// (digits, signs) in ASCII capitals as it stands.
std::string folded(std::string_view name) {
  const GivenWord word = read_given_word(name);
  if (word.refusal == WordRefusal::none) {
    return word.word;
  }
  std::string text(name);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::string without_suffix(std::string_view name) {
  if (name.ends_with(kvtml_suffix)) {
    name.remove_suffix(kvtml_suffix.size());
  }
  return std::string(name);
}

bool is_ordinary_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The texts checked as own words, each kept once.
void take_texts(const std::vector<std::string>& texts, ChosenList& list) {
  for (const std::string& text : texts) {
    GivenWord word = read_given_word(text);
    if (word.refusal != WordRefusal::none) {
      if (list.refused++ == 0) {
        list.first_refused = text;
      }
      continue;
    }
    if (std::find(list.words.begin(), list.words.end(), word.word) ==
        list.words.end()) {
      list.words.push_back(std::move(word.word));
    }
  }
}

// A word file's entries are already in the letter code; the same rule, on
// the entry as a person reads it.
void take_entries(const std::vector<std::string>& entries, ChosenList& list) {
  for (const std::string& entry : entries) {
    if (read_given_word(word_in_capitals(entry)).word != entry) {
      if (list.refused++ == 0) {
        list.first_refused = word_in_capitals(entry);
      }
      continue;
    }
    if (std::find(list.words.begin(), list.words.end(), entry) ==
        list.words.end()) {
      list.words.push_back(entry);
    }
  }
}

std::string display_title(const KvtmlList& kvtml, const std::string& name) {
  if (!kvtml.title.empty() && !kvtml.title.ends_with(kvtml_suffix)) {
    return kvtml.title;
  }
  const std::string_view slovene = slovene_name(name);
  return slovene.empty() ? name : std::string(slovene);
}

// A word file of more than this is no list of a class's words.
constexpr std::size_t word_file_byte_limit = 16 * 1024 * 1024;

// The file's bytes, read no further than one past the limit; false when
// it could not be read.
bool read_bounded(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  char block[65536];
  while (bytes.size() <= word_file_byte_limit &&
         file.read(block, sizeof block).gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(file.gcount()));
  }
  return !file.bad();
}

ChosenList read_list_file(const std::string& path) {
  ChosenList list;
  const std::string name = std::filesystem::path(path).stem().string();
  KvtmlList kvtml;
  bool is_kvtml = path.ends_with(kvtml_suffix);
  if (is_kvtml) {
    kvtml = read_kvtml_file(path, list_language());
  } else {
    std::string bytes;
    if (!read_bounded(path, bytes)) {
      list.error =
          format_message(_("%s: the file cannot be read"), path.c_str());
      return list;
    }
    if (bytes.size() > word_file_byte_limit) {
      list.error = format_message(_("%s: the file is larger than %zu bytes"),
                                  path.c_str(), word_file_byte_limit);
      return list;
    }
    is_kvtml = looks_like_xml(bytes);
    if (is_kvtml) {
      kvtml = read_kvtml(bytes, list_language());
    } else {
      list.title = name;
      take_entries(read_word_bytes(bytes).entries, list);
    }
  }
  if (is_kvtml) {
    if (!kvtml.error.empty()) {
      list.error = path + ": " + kvtml.error;
      return list;
    }
    list.title = display_title(kvtml, name);
    take_texts(kvtml.texts, list);
  }
  if (list.words.empty()) {
    list.error = format_message(
        _("%s: the list holds no word a round can be played on (3 to 39 "
          "letters, blanks and \u010C \u0160 \u017D)"),
        path.c_str());
  }
  return list;
}

ChosenList from_link(const std::string& value) {
  ChosenList list;
  const std::optional<ClassList> class_list = class_list_from_code(value);
  if (!class_list) {
    list.error =
        _("the list's link is damaged: it is cut, changed or "
          "not made by the game");
    return list;
  }
  list.title = class_list->title;
  list.words = class_list->words;
  return list;
}

}  // namespace

std::vector<std::string> kvtml_folders(const char* xdg_data_dirs,
                                       std::string_view language) {
  std::string dirs = xdg_data_dirs != nullptr && *xdg_data_dirs != '\0'
                         ? xdg_data_dirs
                         : "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    std::string dir = dirs.substr(start, end - start);
    // Relative entries are to be ignored, as the XDG rules say.
    if (!dir.empty() && dir.front() == '/') {
      while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
      }
      folders.push_back(dir + "/apps/kvtml/" + std::string(language));
    }
    start = end + 1;
  }
  return folders;
}

std::string list_language() {
  std::string locale;
  if (const char* language = std::getenv("LANGUAGE");
      language != nullptr && *language != '\0') {
    locale = language;
  } else if (const char* messages = std::setlocale(LC_MESSAGES, nullptr)) {
    locale = messages;
  }
  locale = locale.substr(0, locale.find_first_of(":_.@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") {
    return "sl";
  }
  return locale;
}

std::vector<InstalledList> installed_lists_in(std::string_view language) {
  const char* const dirs = std::getenv("XDG_DATA_DIRS");
  std::vector<InstalledList> lists;
  for (const std::string& folder : kvtml_folders(dirs, language)) {
    std::error_code error;
    for (const auto& file :
         std::filesystem::directory_iterator(folder, error)) {
      const std::string path = file.path().string();
      if (!path.ends_with(kvtml_suffix) || !is_ordinary_file(path)) {
        continue;
      }
      const std::string name = without_suffix(file.path().filename().string());
      // A list in an earlier folder hides one of the same name.
      if (std::any_of(lists.begin(), lists.end(),
                      [&](const InstalledList& l) { return l.name == name; })) {
        continue;
      }
      const ChosenList read = read_list_file(path);
      if (read.error.empty()) {
        lists.push_back(InstalledList{path, name, read.title,
                                      static_cast<int>(read.words.size())});
      }
    }
  }
  std::sort(lists.begin(), lists.end(),
            [](const InstalledList& a, const InstalledList& b) {
              return a.name < b.name;
            });
  return lists;
}

std::vector<InstalledList> installed_lists() {
  std::vector<InstalledList> lists = installed_lists_in(list_language());
  return lists.empty() ? installed_lists_in("sl") : lists;
}

std::string lists_text(const std::vector<InstalledList>& lists) {
  if (lists.empty()) {
    return _(
        "No word lists are installed (Debian's kdeedu-kvtml-data "
        "brings KDE's).\n");
  }
  std::size_t width = 0;
  for (const InstalledList& list : lists) {
    width = std::max(width, list.name.size());
  }
  std::string text;
  for (const InstalledList& list : lists) {
    text +=
        list.name + std::string(width + 2 - list.name.size(), ' ') +
        list.title + "  " +
        format_message(translate_plural("(%d word)", "(%d words)",
                                        static_cast<unsigned long>(list.words)),
                       list.words) +
        '\n';
  }
  return text;
}

ChosenList choose_word_list(const std::string& value) {
  if (value.find("seznam=") != std::string::npos) {
    return from_link(value);
  }
  if (is_ordinary_file(value)) {
    return read_list_file(value);
  }
  // The user's language first, then the game's own.
  const std::string wanted = folded(without_suffix(value));
  for (const std::string& language : {list_language(), std::string("sl")}) {
    for (const InstalledList& list : installed_lists_in(language)) {
      if (wanted == folded(list.name) || wanted == folded(list.title) ||
          (language == "sl" && wanted == folded(slovene_name(list.name)))) {
        return read_list_file(list.path);
      }
    }
  }
  if (class_list_from_code(value)) {
    return from_link(value);
  }
  ChosenList none;
  none.error = format_message(
      _("%s: no such file, installed list or list link (pelomir --lists "
        "shows the lists)"),
      value.c_str());
  return none;
}

std::string chosen_list_notice(const ChosenList& list) {
  if (list.refused == 0) {
    return "";
  }
  return format_message(
             translate_plural(
                 "%d entry of the list is left out: it is no word an own "
                 "word may be, as \"%s\"",
                 "%d entries of the list are left out: they are no words an "
                 "own word may be, as \"%s\"",
                 static_cast<unsigned long>(list.refused)),
             list.refused, list.first_refused.c_str()) +
         '\n';
}

}  // namespace pelomir
