// SPDX-License-Identifier: GPL-2.0-or-later
// How the items of a word file are spelt: which encoding the whole file
// uses for its caron letters, the small-letter rule, and turning one item
// into an entry in the letter code. The reader hands its raw items here;
// the writer spells an own word back in the file's encoding from here.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/code_page.h"
#include "words/charset_tables.h"
#include "words/word_file.h"
#include "words/word_file_text.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

// Bytes that are caron letters in code page 852 and in no other encoding
// a word file may use: c C s z Z C-acute c-acute (S, E6, is c-acute in
// ISO-8859-2 and Windows-1250 and so tells nothing).
constexpr std::string_view code_page_only_carons =
    "\x9F\xAC\xE7\xA7\xA6\x86\x8F";
// c C s S z Z in ISO-8859-2 and in Windows-1250.
constexpr std::string_view latin2_carons = "\xE8\xC8\xB9\xA9\xBE\xAE";
constexpr std::string_view windows1250_carons = "\xE8\xC8\x9A\x8A\x9E\x8E";

bool holds_any(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

// Whether `text` is UTF-8; a sequence broken off at the end is allowed
// when the reader cut the item there.
bool is_utf8(std::string_view text, bool cut) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size()) {
        return cut;
      }
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

using ByteTable = std::array<char, 256>;

ByteTable caron_table(std::string_view c_bytes, std::string_view s_bytes,
                      std::string_view z_bytes) {
  ByteTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  }
  for (const auto& [bytes, code] :
       {std::pair{c_bytes, 'c'}, std::pair{s_bytes, 's'},
        std::pair{z_bytes, 'z'}}) {
    for (const char byte : bytes) {
      table[static_cast<std::uint8_t>(byte)] = code;
    }
  }
  return table;
}

// c C c-acute C-acute, s S, z Z.
const ByteTable& latin2_table() {
  static const ByteTable table =
      caron_table("\xE8\xC8\xE6\xC6", "\xB9\xA9", "\xBE\xAE");
  return table;
}

const ByteTable& windows1250_table() {
  static const ByteTable table =
      caron_table("\xE8\xC8\xE6\xC6", "\x9A\x8A", "\x9E\x8E");
  return table;
}

// Today's editors spell the caron letters (and c-acute) in UTF-8.
std::string fold_utf8_carons(std::string_view word) {
  std::string result;
  result.reserve(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(word[i]);
    if ((lead == 0xC4 || lead == 0xC5) && i + 1 < word.size()) {
      const auto next = static_cast<std::uint8_t>(word[i + 1]);
      char folded = 0;
      if (lead == 0xC4 &&
          (next == 0x8C || next == 0x8D || next == 0x86 || next == 0x87)) {
        folded = 'c';
      } else if (lead == 0xC5 && (next == 0xA0 || next == 0xA1)) {
        folded = 's';
      } else if (lead == 0xC5 && (next == 0xBD || next == 0xBE)) {
        folded = 'z';
      }
      if (folded != 0) {
        result.push_back(folded);
        ++i;
        continue;
      }
    }
    result.push_back(word[i]);
  }
  return result;
}

bool is_small_letter(char c) {
  return c >= 'a' && c <= 'z';
}

// An item written the game's way holds no small letter but c, s and z,
// which are its caron letters; any other small letter means the item is
// written as people write today, where every small letter is plain.
std::string apply_small_letter_rule(std::string_view item) {
  std::string word(item);
  const bool plain_small = std::any_of(word.begin(), word.end(), [](char c) {
    return is_small_letter(c) && c != 'c' && c != 's' && c != 'z';
  });
  if (plain_small) {
    for (char& c : word) {
      if (is_small_letter(c)) {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
  }
  return word;
}

}  // namespace

WordFileEncoding choose_encoding(std::span<const RawItem> items,
                                 bool byte_order_mark) {
  if (byte_order_mark) {
    return WordFileEncoding::Utf8;
  }
  bool utf8 = true;
  bool beyond_ascii = false;
  bool legacy_carons = false;
  bool c1_bytes = false;  // 80 to 9F: no letters in ISO-8859-2
  for (const RawItem& item : items) {
    const std::string_view bytes = item.bytes;
    if (holds_any(bytes, code_page_only_carons)) {
      return WordFileEncoding::Own;
    }
    utf8 = utf8 && is_utf8(bytes, item.cut);
    beyond_ascii =
        beyond_ascii || std::any_of(bytes.begin(), bytes.end(), [](char c) {
          return static_cast<std::uint8_t>(c) >= 0x80;
        });
    legacy_carons = legacy_carons || holds_any(bytes, latin2_carons) ||
                    holds_any(bytes, windows1250_carons);
    c1_bytes = c1_bytes || std::any_of(bytes.begin(), bytes.end(), [](char c) {
                 const auto b = static_cast<std::uint8_t>(c);
                 return b >= 0x80 && b <= 0x9F;
               });
  }
  if (utf8) {
    return beyond_ascii ? WordFileEncoding::Utf8 : WordFileEncoding::Own;
  }
  if (!legacy_carons) {
    return WordFileEncoding::Own;
  }
  return c1_bytes ? WordFileEncoding::Windows1250 : WordFileEncoding::Latin2;
}

namespace {

// The 7-bit national variant's signs for the caron letters.
constexpr std::string_view national_variant_carons = "{~`}[^@]";

bool has_plain_small_letter(std::string_view item) {
  return std::any_of(item.begin(), item.end(), [](char c) {
    return is_small_letter(c) && c != 'c' && c != 's' && c != 'z';
  });
}

// An item spelt the game's way: a caron letter as a small c, s or z among
// no other small letter, or as a sign of the national variant.
bool is_in_letter_code(std::string_view item) {
  if (has_plain_small_letter(item)) {
    return false;
  }
  return holds_any(item, "csz") || holds_any(item, national_variant_carons);
}

}  // namespace

WordFileEncoding choose_writing_encoding(std::span<const RawItem> items,
                                         WordFileEncoding read) {
  if (read != WordFileEncoding::Own || items.empty()) {
    return read;
  }
  bool letter_code = false;
  bool plain_small = false;
  bool code_page = false;
  for (const RawItem& item : items) {
    const std::string_view bytes = item.bytes;
    letter_code = letter_code || is_in_letter_code(bytes);
    plain_small = plain_small || has_plain_small_letter(bytes);
    code_page =
        code_page || std::any_of(bytes.begin(), bytes.end(), [](char c) {
          return static_cast<std::uint8_t>(c) >= 0x80;
        });
  }
  if (letter_code && !plain_small) {
    return WordFileEncoding::Own;
  }
  return code_page ? WordFileEncoding::Cp852 : WordFileEncoding::Utf8;
}

std::string entry_of_item(std::string_view item, WordFileEncoding encoding) {
  std::string word = apply_small_letter_rule(item);
  switch (encoding) {
    case WordFileEncoding::Own:
    case WordFileEncoding::Cp852:
      word = fold_utf8_carons(word);
      break;
    case WordFileEncoding::Utf8:
    case WordFileEncoding::Utf16Little:
    case WordFileEncoding::Utf16Big: {
      // In UTF-8 a byte past ASCII is part of a character, never a caron
      // letter of code page 852 on its own; only the 7-bit signs are read.
      const std::string folded = fold_utf8_carons(word);
      std::string entry = normalise_letters(folded);
      for (std::size_t i = 0; i < entry.size(); ++i) {
        if (static_cast<std::uint8_t>(folded[i]) >= 0x80) {
          entry[i] = folded[i];
        }
      }
      return entry;
    }
    case WordFileEncoding::Latin2:
    case WordFileEncoding::Windows1250: {
      const ByteTable& table = encoding == WordFileEncoding::Latin2
                                   ? latin2_table()
                                   : windows1250_table();
      for (char& byte : word) {
        byte = table[static_cast<std::uint8_t>(byte)];
      }
      break;
    }
  }
  return normalise_letters(word);
}

namespace {

// A character of the letter code in Unicode: c s z are the caron letters,
// the rest code page 852.
char32_t code_point_of(char c) {
  return c == 'c'   ? U'\u010C'
         : c == 's' ? U'\u0160'
         : c == 'z' ? U'\u017D'
                    : cp852_to_unicode(static_cast<std::uint8_t>(c));
}

}  // namespace

std::optional<std::string> spell_in_encoding(std::string_view text,
                                             WordFileEncoding encoding) {
  if (encoding == WordFileEncoding::Own) {
    return std::string(text);
  }
  if (encoding == WordFileEncoding::Cp852) {
    // The letter code's other bytes are code page 852 already.
    std::string out(text);
    for (char& c : out) {
      c = c == 'c' ? '\xAC' : c == 's' ? '\xE6' : c == 'z' ? '\xA6' : c;
    }
    return out;
  }
  std::string utf8;
  for (const char c : text) {
    utf8 += utf8_encode(code_point_of(c));
  }
  switch (encoding) {
    case WordFileEncoding::Own:
    case WordFileEncoding::Cp852:
    case WordFileEncoding::Utf8:
      return utf8;
    case WordFileEncoding::Utf16Little:
      return utf8_to_utf16(utf8, ByteOrder::Little);
    case WordFileEncoding::Utf16Big:
      return utf8_to_utf16(utf8, ByteOrder::Big);
    case WordFileEncoding::Latin2:
    case WordFileEncoding::Windows1250:
      break;
  }
  // Both tables come whole from the C library's converter at build time
  // (charset_tables.h); a character outside them does not go in.
  const std::array<char32_t, 128>& upper_half =
      encoding == WordFileEncoding::Latin2 ? latin2_upper_half
                                           : windows1250_upper_half;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const char32_t point = code_point_of(c);
    if (point < 0x80) {
      out += static_cast<char>(point);
      continue;
    }
    const auto found = std::find(upper_half.begin(), upper_half.end(), point);
    if (found == upper_half.end()) {
      return std::nullopt;
    }
    out += static_cast<char>(0x80 + (found - upper_half.begin()));
  }
  return out;
}

const char* encoding_name(WordFileEncoding encoding) {
  switch (encoding) {
    case WordFileEncoding::Own:
    case WordFileEncoding::Cp852:
      break;
    case WordFileEncoding::Utf8:
      return "UTF-8";
    case WordFileEncoding::Latin2:
      return "ISO-8859-2";
    case WordFileEncoding::Windows1250:
      return "WINDOWS-1250";
    case WordFileEncoding::Utf16Little:
      return "UTF-16LE";
    case WordFileEncoding::Utf16Big:
      return "UTF-16BE";
  }
  return "CP852";
}

}  // namespace pelomir
