// SPDX-License-Identifier: GPL-2.0-or-later
// The .kvtml reader on libxml2: entity declarations refuse the file before
// and after the parse (no billion laughs, no outside file pulled in), the
// parser may not use the network, and it keeps its errors to itself; the
// reasons come back in the user's language.
#include "options/kvtml_file.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "machine/messages.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* child(const xmlNode* node, const char* name) {
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (named(c, name)) {
      return c;
    }
  }
  return nullptr;
}

std::string attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) {
    return "";
  }
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The text of an element's own text children; an entity reference left in
// it (none should be, with declarations refused) is not followed.
std::string text_of(const xmlNode* node) {
  std::string text;
  if (node == nullptr) {
    return text;
  }
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) &&
        c->content != nullptr) {
      text += reinterpret_cast<const char*>(c->content);
    }
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return "";
  }
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

KvtmlList failed(std::string error) {
  KvtmlList list;
  list.error = std::move(error);
  return list;
}

// The identifier whose texts are read: the one in `locale`, else the
// file's first.
std::string chosen_identifier(const xmlNode* root, std::string_view locale,
                              std::string& chosen_locale) {
  const xmlNode* identifiers = child(root, "identifiers");
  std::string first;
  if (identifiers == nullptr) {
    return "0";
  }
  for (const xmlNode* c = identifiers->children; c != nullptr; c = c->next) {
    if (!named(c, "identifier")) {
      continue;
    }
    const std::string id = attribute(c, "id");
    const std::string language = text_of(child(c, "locale"));
    if (language == locale) {
      chosen_locale = language;
      return id;
    }
    if (first.empty()) {
      first = id;
      chosen_locale = language;
    }
  }
  return first.empty() ? "0" : first;
}

}  // namespace

bool looks_like_xml(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes.substr(first, 1) == "<";
}

KvtmlList read_kvtml(std::string_view bytes, std::string_view locale) {
  if (bytes.size() > kvtml_byte_limit) {
    return failed(format_message(_("the file is larger than %zu bytes"),
                                 kvtml_byte_limit));
  }
  // Nothing a word list needs is declared in the file itself.
  if (bytes.find("<!ENTITY") != std::string_view::npos) {
    return failed(_("the file declares entities, which are not read"));
  }
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) {
    return failed(_("no memory to read the file"));
  }
  // No XML_PARSE_NOENT, DTDLOAD or HUGE: entities stay unexpanded, no
  // outside document is read, and libxml2's own limits hold.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR |
                      XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  const std::unique_ptr<xmlDoc, DocumentFree> document(xmlCtxtReadMemory(
      context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
      nullptr, options));
  if (!document) {
    const xmlError* error = xmlCtxtGetLastError(context.get());
    return failed(format_message(_("the file is not well-formed XML (line %d)"),
                                 error != nullptr ? error->line : 0));
  }
  const xmlDtd* subset = document->intSubset;
  if (subset != nullptr &&
      (subset->entities != nullptr || subset->pentities != nullptr)) {
    return failed(_("the file declares entities, which are not read"));
  }
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr || !named(root, "kvtml")) {
    return failed(_("the file is no .kvtml word list"));
  }
  KvtmlList list;
  if (const xmlNode* information = child(root, "information")) {
    list.title = text_of(child(information, "title"));
  }
  const std::string id = chosen_identifier(root, locale, list.locale);
  const xmlNode* entries = child(root, "entries");
  if (entries == nullptr) {
    return failed(_("the file holds no entries"));
  }
  for (const xmlNode* entry = entries->children; entry != nullptr;
       entry = entry->next) {
    if (!named(entry, "entry")) {
      continue;
    }
    for (const xmlNode* c = entry->children; c != nullptr; c = c->next) {
      if (named(c, "translation") && attribute(c, "id") == id) {
        std::string text = text_of(child(c, "text"));
        if (!text.empty()) {
          list.texts.push_back(std::move(text));
        }
        break;
      }
    }
    if (list.texts.size() >= static_cast<std::size_t>(word_file_load_limit)) {
      break;
    }
  }
  if (list.texts.empty()) {
    return failed(_("the file holds no entries"));
  }
  return list;
}

KvtmlList read_kvtml_file(const std::string& path, std::string_view locale) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return failed(std::strerror(errno));
  }
  std::string bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) > kvtml_byte_limit) {
    ::close(fd);
    return failed(format_message(_("the file is larger than %zu bytes"),
                                 kvtml_byte_limit));
  }
  // Read no further than one byte past the limit, whatever the size said.
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return failed(std::strerror(error));
    }
    if (got == 0) {
      break;
    }
    bytes.append(block, static_cast<std::size_t>(got));
    if (bytes.size() > kvtml_byte_limit) {
      break;
    }
  }
  ::close(fd);
  return read_kvtml(bytes, locale);
}

}  // namespace pelomir
