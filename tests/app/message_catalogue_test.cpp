// SPDX-License-Identifier: GPL-2.0-or-later
// Where the programs look for their message catalogue: the build tree's
// beside them, else the installed tree's from bin/ or games/, else the
// configured prefix's; a file that is no directory is passed by.
#include "options/message_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pelomir {
namespace {

struct CatalogueCase {
  std::string name;
  std::string program_dir;
  std::set<std::string> directories;  // what exists as a directory
  std::string expected;
};

TEST(MessageCatalogueDir, TakesTheFirstPlaceThatIsThere) {
  const std::string installed = PELOMIR_LOCALE_DIR_FROM_PROGRAMS;
  const std::vector<CatalogueCase> cases = {
      {"the build tree",
       "/src/build",
       {"/src/build/locale", "/src/build/" + installed},
       "/src/build/locale"},
      {"a prefix",
       "/opt/p/bin",
       {"/opt/p/bin/" + installed},
       "/opt/p/bin/" + installed},
      {"the package's games directory",
       "/usr/games",
       {"/usr/games/" + installed},
       "/usr/games/" + installed},
      // /usr/bin/locale is the locale program, a file.
      {"nothing there", "/usr/bin", {}, PELOMIR_LOCALE_DIR},
      {"no program directory", "", {"/locale"}, PELOMIR_LOCALE_DIR},
  };
  for (const CatalogueCase& c : cases) {
    std::vector<std::string> asked;
    const std::string found =
        message_catalogue_dir(c.program_dir, [&](const std::string& path) {
          asked.push_back(path);
          return c.directories.count(path) > 0;
        });
    EXPECT_EQ(found, c.expected) << c.name;
    if (c.program_dir.empty()) {
      EXPECT_TRUE(asked.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace pelomir
