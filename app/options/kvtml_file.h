// SPDX-License-Identifier: GPL-2.0-or-later
// A word list in KDE's vocabulary format (.kvtml, XML): its title and the
// text of each entry in one of its languages, read with libxml2 with no
// entity expanded, nothing fetched and the file's size bounded, so that a
// hostile file is refused at once instead of filling the memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelomir {

// The biggest .kvtml file read; KDE's own lists hold a few ten thousand
// bytes.
inline constexpr std::size_t kvtml_byte_limit = 2 * 1024 * 1024;

struct KvtmlList {
  std::string title;               // UTF-8, as the file has it; may be ""
  std::string locale;              // the language the texts are in
  std::vector<std::string> texts;  // UTF-8, one an entry that has one
  std::string error;               // "" when read; else why not
};

// Whether these bytes look like an XML document rather than a word file.
bool looks_like_xml(std::string_view bytes);

// The entries' texts in the language `locale` ("sl"; the file's first
// language when it has not that one).
KvtmlList read_kvtml(std::string_view bytes, std::string_view locale);

// The same from a file, read up to kvtml_byte_limit.
KvtmlList read_kvtml_file(const std::string& path, std::string_view locale);

}  // namespace pelomir
