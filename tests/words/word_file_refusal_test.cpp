// SPDX-License-Identifier: GPL-2.0-or-later
// Word files that cannot take an own word: the word is played, the file
// (or its absence) stays as it was, and the outcome names the true reason.
// Permissions are tried as an ordinary user (a test run as root drops to
// nobody in a child for them); a read-only mount and a full disk are real
// mounts where the tests run as root, and skipped with a message otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "machine/fatal_error.h"
#include "support/files.h"
#include "words/word_file.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
constexpr int game_ended = 100;
constexpr int word_lost = 99;

// A folder of its own under /tmp, which every user may pass through.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "pelomir-refusal-XXXXXX");
    if (::mkdtemp(name.data()) != nullptr) {
      path = name;
      fs::permissions(path, fs::perms::all);
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  fs::path path;
};

// Adds an own word to the file at `path` in a child process (as nobody
// when `as_user` and the test runs as root, under `size_limit` bytes when
// set): the NotKept number of its outcome, game_ended when the game ended,
// word_lost when the word was not played.
int add_in_child(const std::string& path, bool as_user,
                 std::optional<rlim_t> size_limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (as_user && ::geteuid() == 0 &&
        (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
      std::_Exit(word_lost);
    }
    if (size_limit) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*size_limit, *size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    WordList words;
    words.file_path = path;
    words.from_file = true;
    try {
      const AddWordOutcome outcome = add_word(words, "sKRAT");
      if (outcome.kind != AddWordOutcome::Added || words.word_count != 1 ||
          words.entries[1] != "sKRAT") {
        std::_Exit(word_lost);
      }
      std::_Exit(static_cast<int>(outcome.not_kept));
    } catch (const ProgramEnded&) {
      std::_Exit(game_ended);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> bytes_at(const fs::path& file) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(file, error))) {
    return std::nullopt;
  }
  if (fs::is_symlink(fs::symlink_status(file, error))) {
    return "link to " + fs::read_symlink(file, error).string();
  }
  if (!fs::is_regular_file(file, error)) {
    return "something other than a file";
  }
  return read_bytes(file);
}

struct RefusalCase {
  const char* name;
  // Makes the word file (or what stands in its place) in `folder`, and
  // returns the path the game writes to.
  std::function<fs::path(const fs::path& folder)> make;
  NotKept why;
  bool as_user = false;    // needs an ordinary user's permissions
  bool root_only = false;  // needs root to make (another user's file)
  std::optional<rlim_t> size_limit;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

fs::path words_in(const fs::path& folder, const std::string& bytes,
                  fs::perms perms) {
  const fs::path file = folder / "BESEDE.TXT";
  write_bytes(file, bytes);
  fs::permissions(file, perms);
  return file;
}

constexpr fs::perms readable =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

const RefusalCase refusal_cases[] = {
    {"read_only_file",
     [](const fs::path& folder) {
       return words_in(folder, "zABA\r\n", readable);
     },
     NotKept::read_only_file, false, false, std::nullopt},
    {"read_only_file_for_a_user",
     [](const fs::path& folder) {
       return words_in(folder, "zABA\r\n", readable);
     },
     NotKept::read_only_file, true, false, std::nullopt},
    {"another_users_file",
     [](const fs::path& folder) {
       return words_in(folder, "zABA\r\n", readable | fs::perms::owner_write);
     },
     NotKept::no_permission, true, true, std::nullopt},
    {"read_only_folder_without_a_file",
     [](const fs::path& folder) {
       const fs::path inner = folder / "words";
       fs::create_directory(inner);
       fs::permissions(inner, readable | fs::perms::owner_exec |
                                  fs::perms::group_exec |
                                  fs::perms::others_exec);
       return inner / "BESEDE.TXT";
     },
     NotKept::folder_refuses, true, false, std::nullopt},
    {"link_to_nothing",
     [](const fs::path& folder) {
       fs::create_symlink(folder / "gone" / "words.txt", folder / "BESEDE.TXT");
       return folder / "BESEDE.TXT";
     },
     NotKept::dangling_link, false, false, std::nullopt},
    {"link_to_a_device",
     [](const fs::path& folder) {
       fs::create_symlink("/dev/full", folder / "BESEDE.TXT");
       return folder / "BESEDE.TXT";
     },
     NotKept::not_ordinary, false, false, std::nullopt},
    {"directory_in_its_place",
     [](const fs::path& folder) {
       fs::create_directory(folder / "BESEDE.TXT");
       return folder / "BESEDE.TXT";
     },
     NotKept::not_ordinary, false, false, std::nullopt},
    {"folder_gone",
     [](const fs::path& folder) { return folder / "nowhere" / "BESEDE.TXT"; },
     NotKept::folder_missing, false, false, std::nullopt},
    // The size limit stops the write a few bytes past the file's end, as
    // a disk would that is full: what was written is taken back.
    {"size_limit_in_the_line",
     [](const fs::path& folder) {
       return words_in(folder, "zABA\r\n", fs::perms::owner_all);
     },
     NotKept::file_too_large, false, false, 9},
    {"size_limit_moving_a_tail",
     [](const fs::path& folder) {
       return words_in(folder, "zABA\r\n\x1a" + std::string(200000, 'R'),
                       fs::perms::owner_all);
     },
     NotKept::file_too_large, false, false, 200010},
};

class RefusedWordFile : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedWordFile, PlaysTheWordAndLeavesTheFileAsItWas) {
  const RefusalCase& c = GetParam();
  if (c.root_only && ::geteuid() != 0) {
    GTEST_SKIP() << "SKIP: making another user's file needs root";
  }
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path.empty());
  const fs::path path = c.make(scratch.path);
  const std::optional<std::string> before = bytes_at(path);
  const int got = add_in_child(path.string(), c.as_user, c.size_limit);
  EXPECT_EQ(got, static_cast<int>(c.why)) << c.name;
  EXPECT_EQ(bytes_at(path), before) << c.name;
  EXPECT_FALSE(fs::exists(scratch.path / "gone"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWordFile, ::testing::ValuesIn(refusal_cases),
    [](const ::testing::TestParamInfo<RefusalCase>& param) {
      return std::string(param.param.name);
    });

// The error of a refused write decides the reason told.
TEST(NotKeptReason, TheErrorDecidesWhatIsTold) {
  struct Case {
    int error;
    NotKept why;
    const char* told;
  };
  const Case cases[] = {
      {EROFS, NotKept::read_only_file_system, "the file system is read-only"},
      {EACCES, NotKept::no_permission, "no permission to write the file"},
      {EPERM, NotKept::no_permission, "no permission to write the file"},
      {ENOSPC, NotKept::disk_full, "the disk is full"},
      {EDQUOT, NotKept::disk_full, "the disk is full"},
      {EFBIG, NotKept::file_too_large, "as large as this system allows"},
      {EISDIR, NotKept::not_ordinary, "not an ordinary file"},
      {EIO, NotKept::device_error, std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(not_kept_for_error(c.error), c.why) << c.error;
    const std::string notice =
        not_kept_notice("/x/BESEDE.TXT", "ŠKRAT", c.why, c.error, "UTF-8");
    EXPECT_EQ(notice.rfind("/x/BESEDE.TXT: the word ŠKRAT is played but not "
                           "kept: ",
                           0),
              0U)
        << notice;
    EXPECT_NE(notice.find(c.told), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), notice.size() - 1) << notice;
  }
}

// A mount made for one test and taken away again however it ends.
class Mount {
 public:
  Mount(const fs::path& target) : target_(target) {}
  ~Mount() {
    if (mounted) {
      ::umount2(target_.c_str(), MNT_DETACH);
    }
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted = false;

 private:
  fs::path target_;
};

std::string cannot_mount_because() {
  if (::geteuid() != 0) {
    return "SKIP: a mount needs root; these tests run as uid " +
           std::to_string(::geteuid());
  }
  return "";
}

TEST(MountedWordFile, ReadOnlyMountPlaysTheWordAndSaysTheFileSystemIs) {
  if (const std::string why = cannot_mount_because(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const ScratchFolder scratch;
  const fs::path source = scratch.path / "source";
  const fs::path target = scratch.path / "mounted";
  fs::create_directory(source);
  fs::create_directory(target);
  write_bytes(source / "BESEDE.TXT", "zABA\r\n");
  Mount mount(target);
  if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "SKIP: mount --bind refused: " << std::strerror(errno);
  }
  mount.mounted = true;
  ASSERT_EQ(::mount(nullptr, target.c_str(), nullptr,
                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0)
      << std::strerror(errno);
  EXPECT_EQ(add_in_child((target / "BESEDE.TXT").string(), false, {}),
            static_cast<int>(NotKept::read_only_file_system));
  // No file yet on the read-only mount: none is made.
  EXPECT_EQ(add_in_child((target / "NEW.TXT").string(), false, {}),
            static_cast<int>(NotKept::read_only_file_system));
  EXPECT_EQ(read_bytes(source / "BESEDE.TXT"), "zABA\r\n");
  EXPECT_FALSE(fs::exists(source / "NEW.TXT"));
}

TEST(MountedWordFile, FullDiskPlaysTheWordAndTakesBackWhatWasWritten) {
  if (const std::string why = cannot_mount_because(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  const ScratchFolder scratch;
  const fs::path target = scratch.path / "small";
  fs::create_directory(target);
  Mount mount(target);
  if (::mount("tmpfs", target.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "SKIP: a tmpfs mount was refused: " << std::strerror(errno);
  }
  mount.mounted = true;
  // Five whole pages: the word needs a sixth, which is not there.
  const std::string before = "zABA\r\n\x1a" + std::string(5 * 4096 - 7, 'R');
  write_bytes(target / "BESEDE.TXT", before);
  // The rest of the disk filled, all but a few bytes.
  {
    const int fd =
        ::open((target / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(512, 'F');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  EXPECT_EQ(add_in_child((target / "BESEDE.TXT").string(), false, {}),
            static_cast<int>(NotKept::disk_full));
  EXPECT_TRUE(read_bytes(target / "BESEDE.TXT") == before);
}

}  // namespace
}  // namespace pelomir
