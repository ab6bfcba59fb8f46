// SPDX-License-Identifier: GPL-2.0-or-later
// The word file's directory: the user's data directory from the two
// variables as a table, the directories made for it, and the checks of
// --dir and --user-words on a scratch directory.
#include "options/word_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pelomir {
namespace {

namespace fs = std::filesystem;

// XDG_DATA_HOME counts only as an absolute path: unset, empty, relative or starting with "~", it
// gives way to HOME with .local/share added. HOME must be absolute too, and when neither will do
// the result is the empty string.
TEST(UserWordsDir, FromTheVariables) {
  struct Case {
    const char* xdg_data_home;  // nullptr: unset
    const char* home;
    std::string want;
  };
  // Slashes at the end are dropped before the folder is added, so "/srv/data//" gives
  // "/srv/data/pelomir", while a bare "/" still gives "/pelomir" and not a relative path.
  const std::vector<Case> cases = {
      {nullptr, "/home/ana", "/home/ana/.local/share/pelomir"},
      {"", "/home/ana", "/home/ana/.local/share/pelomir"},
      {"data", "/home/ana", "/home/ana/.local/share/pelomir"},
      {"./data", "/home/ana", "/home/ana/.local/share/pelomir"},
      {"~/data", "/home/ana", "/home/ana/.local/share/pelomir"},
      {"/srv/data", "/home/ana", "/srv/data/pelomir"},
      {"/srv/data/", "/home/ana", "/srv/data/pelomir"},
      {"/srv/data//", "/home/ana", "/srv/data/pelomir"},
      {"/", "/home/ana", "/pelomir"},
      {"/srv/data", nullptr, "/srv/data/pelomir"},
      {nullptr, "/home/ana/", "/home/ana/.local/share/pelomir"},
      {nullptr, "/", "/.local/share/pelomir"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {"data", "home/ana", ""},
  };
  for (const Case& c : cases) {
    // A null char pointer must not be streamed, so an unset variable is printed as "(unset)". That
    // also tells it apart from an empty one in the message.
    EXPECT_EQ(user_words_dir(c.xdg_data_home, c.home), c.want)
        << "XDG_DATA_HOME="
        << (c.xdg_data_home != nullptr ? c.xdg_data_home : "(unset)")
        << " HOME=" << (c.home != nullptr ? c.home : "(unset)");
  }
}

// An empty directory gives the bare file name, which the system looks up in the current directory.
// A slash is put in only where the directory does not end in one already, so "/" does not become
// "//BESEDE.TXT".
TEST(WordFilePath, InTheDirectory) {
  EXPECT_EQ(word_file_path(""), "BESEDE.TXT");
  EXPECT_EQ(word_file_path("words"), "words/BESEDE.TXT");
  EXPECT_EQ(word_file_path("/srv/words/"), "/srv/words/BESEDE.TXT");
  EXPECT_EQ(word_file_path("/"), "/BESEDE.TXT");
}

// A scratch directory of the test's own, and a variable set for the test
// only.
class WordDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the running test, so tests do not meet each other's files. It is
    // emptied at the start and not at the end, so what a test made is still there after it.
    dir = fs::path(PELOMIR_TEST_OUTPUT) / "word_directory" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void set_variable(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be good after it. An empty optional stands for a variable that was not set,
    // which is not the same as one set to "".
    saved.emplace_back(
        name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  static mode_t permissions(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
    // that st_mode also carries. Without it a directory of mode 0700 would not compare equal to
    // 0700.
    return status.st_mode & 07777;
  }
  fs::path dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The second argument is the directory that exists already; the levels below it, a, b and pelomir,
// are to be made. The first call ends its path in a slash to show that this adds no empty last
// level.
TEST_F(WordDirectoryTest, MakesEveryMissingDirectoryPrivate) {
  const fs::path deep = dir / "a" / "b" / "pelomir";
  std::string failed;
  ASSERT_EQ(make_directories(deep.string() + "/", dir.string(), failed), 0)
      << failed;
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(permissions(dir / "a"), 0700U);
  EXPECT_EQ(permissions(deep), 0700U);
  // There already: nothing to do, nothing changed.
  fs::permissions(deep, fs::perms::owner_all | fs::perms::group_read);
  // The mode was just changed to 0740. A call that set the mode of a directory it only found there
  // would bring it back to 0700, and the next check would see that.
  EXPECT_EQ(make_directories(deep.string(), dir.string(), failed), 0);
  EXPECT_EQ(permissions(deep), 0740U);
}

// The file stands once as the last part of the path and once in the middle. Both times the
// reported path is the file itself, not the longer path asked for, so the user learns what is in
// the way.
TEST_F(WordDirectoryTest, AFileInTheWayIsNamed) {
  std::ofstream(dir / "file") << "x";
  std::string failed;
  EXPECT_EQ(make_directories((dir / "file").string(), dir.string(), failed),
            ENOTDIR);
  EXPECT_EQ(failed, (dir / "file").string());
  // Cleared so that the second check cannot pass on the path left by the first call.
  failed.clear();
  EXPECT_EQ(make_directories((dir / "file" / "pelomir").string(), dir.string(),
                             failed),
            ENOTDIR);
  EXPECT_EQ(failed, (dir / "file").string());
}

// Neither data nor pelomir exists yet, but data lies inside the existing HOME, so both levels may
// be made.
TEST_F(WordDirectoryTest, UserWordsMakesTheDirectory) {
  set_variable("HOME", dir.string());
  set_variable("XDG_DATA_HOME", (dir / "data").string());
  CommandLine line;
  line.user_words = true;
  const WordDirectory found = find_word_directory(line);
  EXPECT_EQ(found.error, "");
  EXPECT_EQ(found.path, (dir / "data" / "pelomir").string());
  EXPECT_TRUE(fs::is_directory(dir / "data" / "pelomir"));
}

// Only the pelomir folder and its parents inside an existing home are
// made (or, for a data directory elsewhere, inside the folder that holds
// it); one that is not there is refused with status 2 and nothing is made.
TEST_F(WordDirectoryTest, UserWordsMakesNothingOutsideAnExistingHome) {
  struct Case {
    const char* name;
    fs::path home;
    std::optional<fs::path> data_home;
    std::string error;  // "" when it is made
    fs::path made;      // for a success: the folder made
  };
  // Two levels are missing on purpose. As XDG_DATA_HOME this path has a parent that does not exist
  // either, which is what gets it refused; elsewhere/data is accepted because only its last level
  // is missing.
  const fs::path missing = dir / "nonexistent" / "x";
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directory(dir / "home");
  fs::create_directory(elsewhere);
  // The cases share one scratch directory and run in this order, so folders made by one are there
  // for the next. A data directory inside the missing home is reported as the home's fault, not as
  // that of XDG_DATA_HOME.
  const std::vector<Case> cases = {
      {"home_missing",
       missing,
       std::nullopt,
       "--user-words: the home directory " + missing.string() +
           " does not exist",
       {}},
      {"data_home_in_a_missing_home",
       missing,
       missing / ".data",
       "--user-words: the home directory " + missing.string() +
           " does not exist",
       {}},
      {"data_home_elsewhere_missing",
       dir / "home",
       missing,
       "--user-words: XDG_DATA_HOME is in " + missing.parent_path().string() +
           ", which does not exist",
       {}},
      {"data_home_elsewhere_made", dir / "home", elsewhere / "data", "",
       elsewhere / "data" / "pelomir"},
      {"home_there", dir / "home", std::nullopt, "",
       dir / "home" / ".local" / "share" / "pelomir"},
      {"data_home_elsewhere_there", dir / "home", elsewhere, "",
       elsewhere / "pelomir"},
  };
  for (const Case& c : cases) {
    set_variable("HOME", c.home.string());
    if (c.data_home) {
      set_variable("XDG_DATA_HOME", c.data_home->string());
    } else {
      // An empty value counts as unset, so the path then comes from HOME.
      set_variable("XDG_DATA_HOME", "");
    }
    CommandLine line;
    line.user_words = true;
    const WordDirectory found = find_word_directory(line);
    EXPECT_EQ(found.error, c.error) << c.name;
    // Status 2 means the request was refused before anything was made. A directory that was tried
    // and could not be made gives status 1, as the next test shows.
    EXPECT_EQ(found.exit_status, c.error.empty() ? 0 : 2) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(found.path, c.made.string()) << c.name;
      EXPECT_TRUE(fs::is_directory(c.made)) << c.name;
    }
    // Checked after each case, the successful ones too: looking at the topmost missing level is
    // enough, since nothing below it could be made without it.
    EXPECT_FALSE(fs::exists(dir / "nonexistent")) << c.name;
  }
}

TEST_F(WordDirectoryTest, UserWordsThatCannotBeMadeFail) {
  set_variable("HOME", dir.string());
  // A plain file takes the place of the data directory. Its parent exists, so the request is not
  // refused beforehand and the failure comes only when pelomir is to be made below it. The message
  // then names both the directory wanted and the file where it stopped.
  std::ofstream(dir / "data") << "x";
  set_variable("XDG_DATA_HOME", (dir / "data").string());
  CommandLine line;
  line.user_words = true;
  const WordDirectory found = find_word_directory(line);
  EXPECT_EQ(found.exit_status, 1);
  EXPECT_EQ(found.error,
            "cannot make the directory " + (dir / "data" / "pelomir").string() +
                " for the word file (at " + (dir / "data").string() +
                "): Not a directory (error 20)");
}

// Unlike --user-words, --dir makes nothing: a missing directory is an error with status 2. The
// path is handed back as given even when it is refused, so a caller has to look at the error or
// the status.
TEST_F(WordDirectoryTest, DirMustBeADirectory) {
  std::ofstream(dir / "file") << "x";
  struct Case {
    fs::path path;
    std::string error;
    int exit_status;
  };
  const std::vector<Case> cases = {
      {dir, "", 0},
      {dir / "missing",
       "--dir " + (dir / "missing").string() +
           ": No such file or directory (error 2)",
       2},
      {dir / "file",
       "--dir " + (dir / "file").string() + ": Not a directory (error 20)", 2},
  };
  for (const Case& c : cases) {
    CommandLine line;
    line.dir = c.path.string();
    const WordDirectory found = find_word_directory(line);
    EXPECT_EQ(found.path, c.path.string());
    EXPECT_EQ(found.error, c.error);
    EXPECT_EQ(found.exit_status, c.exit_status);
  }
  // Without either option: the current directory, nothing checked.
  const WordDirectory plain = find_word_directory(CommandLine{});
  // The empty path leads word_file_path to the bare BESEDE.TXT.
  EXPECT_EQ(plain.path, "");
  EXPECT_EQ(plain.error, "");
}

}  // namespace
}  // namespace pelomir
