// SPDX-License-Identifier: GPL-2.0-or-later
// Appending own words without losing any: a new file that keeps the
// built-in list, many games appending at once under the lock, the tail
// after an early Ctrl-Z moved in bounded blocks (short writes, a failure
// part of the way put back, one that cannot be put back, a sparse tail of
// gigabytes), a file past the load limit, and a link that points nowhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_machine.h"
#include "services/program_end.h"
#include "services/system.h"
#include "support/game_test_support.h"
#include "words/word_file.h"
#include "words/word_list.h"

namespace pelomir {
namespace {

namespace fs = std::filesystem;

class WordFileAppend : public GameDirTest {
 protected:
  WordList load() const { return load_word_file(); }

  // The end of the game an append brought, if it did; its outcome in
  // last_outcome otherwise.
  std::optional<ProgramEnded> append_failing(const std::string& word) {
    try {
      last_outcome = append_word_line(word_path(), word, {});
    } catch (const ProgramEnded& end) {
      return end;
    }
    return std::nullopt;
  }
  AppendOutcome last_outcome;
};

TEST_F(WordFileAppend, FirstOwnWordOnTheBuiltInListKeepsTheListInTheFile) {
  WordList words = load();
  ASSERT_FALSE(words.from_file);
  ASSERT_EQ(add_word(words, "PELOMIR").kind, AddWordOutcome::Added);
  std::string expected;
  for (const std::string_view entry : builtin_words()) {
    expected += std::string(entry) + "\r\n";
  }
  EXPECT_EQ(words_on_disk(), expected + "PELOMIR\r\n");
  // A second own word of the run goes on the end.
  ASSERT_EQ(add_word(words, "MIR").kind, AddWordOutcome::Added);
  EXPECT_EQ(words_on_disk(), expected + "PELOMIR\r\nMIR\r\n");

  const WordList next = load();
  EXPECT_TRUE(next.from_file);
  EXPECT_EQ(next.word_count, 203);
  for (int i = 1; i <= 203; ++i) {
    EXPECT_EQ(next.entries[static_cast<std::size_t>(i)],
              words.entries[static_cast<std::size_t>(i)]);
  }
}

// The whole road: no file, F2 and an own word, then a second run.
TEST_F(WordFileAppend, SecondRunPlaysWhatTheFirstHeld) {
  const Replay first =
      replay("wait 1\nkey F2\nwait 1\ntype PELOMIR\nkey Enter\nwait 1\n");
  ASSERT_EQ(first.result.exit_status, 0) << first.result.message;
  EXPECT_EQ(first.report["word_count"], 202);
  const Replay second = replay("wait 1\n");
  ASSERT_EQ(second.result.exit_status, 0) << second.result.message;
  EXPECT_EQ(second.report["word_count"], 202);
  const WordList words = load();
  EXPECT_EQ(words.entries[1], "PRESTOLONASLEDNIK");
  EXPECT_EQ(words.entries[201], "KONEC");
  EXPECT_EQ(words.entries[202], "PELOMIR");
}

TEST_F(WordFileAppend, ExistingFileWithoutPlayableWordsIsOnlyAppendedTo) {
  write_words("\xFF\r\n");
  WordList words = load();
  ASSERT_EQ(words.word_count, 201);
  ASSERT_EQ(add_word(words, "PELOMIR").kind, AddWordOutcome::Added);
  EXPECT_EQ(words_on_disk(), "\xFF\r\nPELOMIR\r\n");
}

// The fidelity of the format: a Ctrl-Z as the last byte is written over.
TEST_F(WordFileAppend, CtrlZAsTheLastByteIsWrittenOver) {
  write_words("VOL\r\nKRT\r\n\x1a");
  append_word_line(word_path(), "MIR", {});
  EXPECT_EQ(words_on_disk(), "VOL\r\nKRT\r\nMIR\r\n");
}

TEST_F(WordFileAppend, FileAtTheLoadLimitPlaysOwnWordsButKeepsThemOut) {
  for (const int lines : {2999, 3100}) {
    std::string bytes;
    for (int i = 1; i <= lines; ++i) {
      bytes += "B" + std::to_string(i) + "\r\n";
    }
    write_words(bytes);
    WordList words = load();
    ASSERT_EQ(words.word_count, 2999);
    EXPECT_TRUE(words.file_past_load_limit);
    const AddWordOutcome outcome = add_word(words, "PELOMIR");
    EXPECT_EQ(outcome.kind, AddWordOutcome::Added);
    EXPECT_EQ(outcome.not_kept, NotKept::list_file_full);
    EXPECT_NE(not_kept_notice(words, "PELOMIR", outcome).find("2999 entries"),
              std::string::npos);
    EXPECT_EQ(words.entries[3000], "PELOMIR");
    EXPECT_EQ(words_on_disk(), bytes);
    // The lines a game did not read are told at start, once.
    const std::string unread =
        lines == 2999 ? "" : "101 lines from line 3000 on were not read";
    EXPECT_EQ(words.notice.find("not read") != std::string::npos,
              !unread.empty())
        << words.notice;
    EXPECT_NE(words.notice.find(unread), std::string::npos) << words.notice;
  }
  write_words("B\r\n");
  EXPECT_FALSE(load().file_past_load_limit);
  // Another game filled the file since this one read it: the append under
  // the lock sees it and keeps the word out too.
  std::string almost;
  for (int i = 1; i < word_file_load_limit; ++i) {
    almost += "B" + std::to_string(i) + "\r\n";
  }
  write_words(almost);
  WordList words = load();
  write_words(almost + "LAST\r\n");
  EXPECT_EQ(add_word(words, "PELOMIR").not_kept, NotKept::list_file_full);
  EXPECT_EQ(words_on_disk(), almost + "LAST\r\n");
}

TEST_F(WordFileAppend, LinkToNothingPlaysTheWordAndSaysSo) {
  fs::create_symlink(dir / "gone" / "words.txt", word_file());
  WordList words = load();
  EXPECT_EQ(words.word_count, 201);
  const AddWordOutcome outcome = add_word(words, "PELOMIR");
  EXPECT_EQ(outcome.kind, AddWordOutcome::Added);
  EXPECT_EQ(outcome.not_kept, NotKept::dangling_link);
  EXPECT_EQ(words.word_count, 202);
  EXPECT_EQ(words.entries[202], "PELOMIR");
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_TRUE(fs::is_symlink(word_file()));
}

std::string word_number(int i) {
  return std::string("BESEDA") + static_cast<char>('A' + i / 26) +
         static_cast<char>('A' + i % 26);
}

// Forks `count` processes that wait at a barrier and then each append one
// word; "" when every one of them reported success, else what went wrong.
// A machine short of processes for a moment (another suite's builds) is
// waited for, not taken for a fault of the game; a child that hangs ends
// by its alarm, so the test says so instead of running into its limit.
std::string append_all_at_once(const std::string& path, int count,
                               std::span<const std::string> first_lines) {
  int barrier[2];
  if (::pipe(barrier) != 0) {
    return std::string("pipe: ") + std::strerror(errno);
  }
  std::vector<pid_t> children;
  std::string problem;
  for (int i = 0; i < count && problem.empty(); ++i) {
    pid_t pid = -1;
    for (int tries = 0; tries < 200; ++tries) {
      pid = ::fork();
      if (pid >= 0 || errno != EAGAIN) {
        break;
      }
      ::usleep(50'000);
    }
    if (pid < 0) {
      problem = std::string("fork: ") + std::strerror(errno);
      break;
    }
    if (pid == 0) {
      ::close(barrier[1]);
      ::alarm(60);
      char byte = 0;
      // Returns at end of file, when the parent lets all go at once.
      while (::read(barrier[0], &byte, 1) < 0 && errno == EINTR) {
      }
      int status = 0;
      try {
        append_word_line(path, word_number(i), first_lines);
      } catch (const ProgramEnded& end) {
        status = 1;
      }
      std::_Exit(status);
    }
    children.push_back(pid);
  }
  if (!problem.empty()) {
    // None of them may write: they end before the barrier opens.
    for (const pid_t pid : children) {
      ::kill(pid, SIGKILL);
    }
  }
  ::close(barrier[0]);
  ::close(barrier[1]);
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    while (::waitpid(children[i], &status, 0) < 0 && errno == EINTR) {
    }
    if (!problem.empty()) {
      continue;
    }
    if (WIFSIGNALED(status)) {
      problem = "game " + std::to_string(i) + " ended by signal " +
                std::to_string(WTERMSIG(status));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      problem = "game " + std::to_string(i) + " could not append its word";
    }
  }
  return problem;
}

TEST_F(WordFileAppend, FiftyGamesAtOnceLoseNoWord) {
  write_words("KRT\r\nVOL");
  ASSERT_EQ(append_all_at_once(word_path(), 50, {}), "");
  const std::string bytes = words_on_disk();
  for (int i = 0; i < 50; ++i) {
    const std::string line = "\r\n" + word_number(i) + "\r\n";
    const std::size_t at = bytes.find(line);
    EXPECT_NE(at, std::string::npos) << word_number(i);
    EXPECT_EQ(bytes.find(line, at + 1), std::string::npos) << word_number(i);
  }
  const std::vector<std::string> entries = read_word_entries(bytes);
  ASSERT_EQ(entries.size(), 52u);
  EXPECT_EQ(entries[0], "KRT");
  EXPECT_EQ(entries[1], "VOL");
  EXPECT_EQ(bytes.size(), 10 + 50 * 10u);
}

// A file saved as "Unicode" takes each word once, all in its UTF-16.
TEST_F(WordFileAppend, FiftyGamesAtOnceIntoAUtf16FileLoseNoWord) {
  const auto units = [](std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) {
      bytes += c;
      bytes += '\0';
    }
    return bytes;
  };
  write_words("\xFF\xFE" + units("KRT\r\nVOL"));
  ASSERT_EQ(append_all_at_once(word_path(), 50, {}), "");
  const std::string bytes = words_on_disk();
  for (int i = 0; i < 50; ++i) {
    const std::string line = units("\r\n" + word_number(i) + "\r\n");
    const std::size_t at = bytes.find(line);
    EXPECT_NE(at, std::string::npos) << word_number(i);
    EXPECT_EQ(bytes.find(line, at + 1), std::string::npos) << word_number(i);
  }
  EXPECT_EQ(bytes.size(), 2 + 2 * (10 + 50 * 10u));
  const std::vector<std::string> entries = read_word_entries(bytes);
  ASSERT_EQ(entries.size(), 52u);
  EXPECT_EQ(entries[1], "VOL");
}

TEST_F(WordFileAppend, FiftyGamesCreatingTheFileAtOnceKeepTheListOnce) {
  std::vector<std::string> builtins;
  for (const std::string_view entry : builtin_words()) {
    builtins.emplace_back(entry);
  }
  ASSERT_EQ(append_all_at_once(word_path(), 50, builtins), "");
  const std::vector<std::string> entries = read_word_entries(words_on_disk());
  ASSERT_EQ(entries.size(), 251u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(std::count(entries.begin(), entries.end(), word_number(i)), 1)
        << word_number(i);
  }
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "PRESTOLONASLEDNIK"), 1);
  // The list stands first, in its order, whichever game wrote it.
  EXPECT_TRUE(std::equal(builtins.begin(), builtins.end(), entries.begin()));
}

// A word file that is there but empty, on a run that plays the built-in
// list, is given the list before the own word, as a missing one is.
TEST_F(WordFileAppend, EmptyFileOnTheBuiltInListKeepsTheList) {
  write_words("");
  WordList words = load();
  ASSERT_EQ(words.word_count, 201);
  ASSERT_EQ(add_word(words, "PELOMIR").kind, AddWordOutcome::Added);
  const WordList next = load();
  EXPECT_EQ(next.word_count, 202);
  EXPECT_EQ(next.entries[1], "PRESTOLONASLEDNIK");
  EXPECT_EQ(next.entries[202], "PELOMIR");
}

// Bytes that tell every position apart, so a block put one place off
// shows.
std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(' ' + (i * 7 + i / 251) % 90);
  }
  return bytes;
}

TEST_F(WordFileAppend, TailAfterAnEarlyCtrlZMovesBehindTheNewLine) {
  const std::string tail =
      "\x1a" + patterned(5 * word_file_move_block_bytes + 123);
  write_words("KRT\r\n" + tail);
  append_word_line(word_path(), "MIR", {});
  EXPECT_EQ(words_on_disk(), "KRT\r\nMIR\r\n" + tail);
}

// Stands in for pwrite: a few bytes at a time, and once, at a set point,
// an error with part of the bytes written.
int write_budget = -1;  // bytes before the one failure; -1 for none
int failure_errno = EIO;
bool failing_for_good = false;  // every write after the failure fails too
ssize_t short_write(int fd, const void* data, std::size_t size, off_t offset) {
  std::size_t count = std::min<std::size_t>(size, 1000);
  if (write_budget >= 0) {
    if (write_budget == 0) {
      write_budget = failing_for_good ? 0 : -1;
      errno = failure_errno;
      return -1;
    }
    count =
        std::min<std::size_t>(count, static_cast<std::size_t>(write_budget));
    write_budget -= static_cast<int>(count);
  }
  return ::pwrite(fd, data, count, offset);
}

class InjectedWrites : public WordFileAppend {
 protected:
  void SetUp() override {
    WordFileAppend::SetUp();
    previous_ = replace_word_file_write(&short_write);
  }
  void TearDown() override {
    replace_word_file_write(previous_);
    write_budget = -1;
    failure_errno = EIO;
    failing_for_good = false;
  }
  WriteAtFunction previous_ = nullptr;
};

TEST_F(InjectedWrites, ShortWritesAreCarriedOnToTheEnd) {
  const std::string tail = "\x1a" + patterned(3 * word_file_move_block_bytes);
  write_words("KRT\r\n" + tail);
  append_word_line(word_path(), "MIR", {});
  EXPECT_EQ(words_on_disk(), "KRT\r\nMIR\r\n" + tail);
}

// The failure comes in the first block of the move, in the middle of it,
// in its last block, and in the new line itself: the file is put back
// byte for byte each time, and the word is not kept for the true reason.
TEST_F(InjectedWrites, FailurePartOfTheWayPutsTheFileBack) {
  const auto block = static_cast<int>(word_file_move_block_bytes);
  const std::string before =
      "KRT\r\nVOL\x1a" + patterned(4 * word_file_move_block_bytes + 77);
  for (const int budget :
       {0, 500, block + 3, 3 * block, 4 * block + 77, 4 * block + 80}) {
    for (const int error : {EIO, ENOSPC}) {
      write_words(before);
      write_budget = budget;
      failure_errno = error;
      const std::optional<ProgramEnded> end = append_failing("MIR");
      EXPECT_FALSE(end) << budget << ": " << end->message;
      EXPECT_EQ(last_outcome.not_kept,
                error == ENOSPC ? NotKept::disk_full : NotKept::device_error)
          << budget;
      EXPECT_EQ(last_outcome.error, error);
      EXPECT_TRUE(words_on_disk() == before) << "budget " << budget;
    }
  }
}

// When the way back fails too, the file is not what it was: that alone
// still ends the game, with the file's name and its error number.
TEST_F(InjectedWrites, FailureThatCannotBePutBackEndsTheGame) {
  const auto block = static_cast<int>(word_file_move_block_bytes);
  write_words("KRT\r\nVOL\x1a" + patterned(4 * word_file_move_block_bytes));
  write_budget = 2 * block;
  failure_errno = ENOSPC;
  failing_for_good = true;
  const std::optional<ProgramEnded> end = append_failing("MIR");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->error_number, error_disk_full);
  EXPECT_NE(end->message.find(word_path()), std::string::npos);
  EXPECT_NE(end->message.find("vrniti"), std::string::npos) << end->message;
}

// A UTF-16 file's last Ctrl-Z is a unit of two bytes: a line that fails
// after one, two or three of its bytes leaves both bytes as they were.
TEST_F(InjectedWrites, FailedAppendPutsAUtf16CtrlZBackWhole) {
  const std::string before("\xFF\xFEK\0R\0T\0\r\0\n\0\x1a\0", 14);
  for (const int budget : {1, 2, 3}) {
    write_words(before);
    write_budget = budget;
    EXPECT_FALSE(append_failing("zOGA")) << budget;  // Z with caron: 7D 01
    EXPECT_FALSE(last_outcome.written()) << budget;
    EXPECT_TRUE(words_on_disk() == before) << "budget " << budget;
  }
}

// Puts another file in the word file's place, then fails.
std::string replacement_path;
std::string replaced_path;
ssize_t replace_then_fail(int, const void*, std::size_t, off_t) {
  fs::rename(replacement_path, replaced_path);
  errno = EIO;
  return -1;
}

// A failed append that created the file removes it, but not a file that
// has taken its place since.
TEST_F(InjectedWrites, FailedFirstAppendRemovesOnlyTheFileItCreated) {
  write_budget = 0;
  EXPECT_FALSE(append_failing("MIR"));
  EXPECT_EQ(last_outcome.not_kept, NotKept::device_error);
  EXPECT_FALSE(fs::exists(word_file()));

  replacement_path = (dir / "other.txt").string();
  replaced_path = word_path();
  write_bytes(replacement_path, "NOT OURS\r\n");
  replace_word_file_write(&replace_then_fail);
  EXPECT_FALSE(append_failing("MIR"));
  EXPECT_EQ(last_outcome.not_kept, NotKept::device_error);
  EXPECT_EQ(words_on_disk(), "NOT OURS\r\n");
}

// A tail of gigabytes, mostly a hole: it moves in blocks with the memory
// bounded, the hole stays a hole, and the file reads as before plus the
// line.
TEST_F(WordFileAppend, SparseTailOfGigabytesMovesInBoundedMemory) {
  const fs::path path = fs::temp_directory_path() /
                        ("pelomir-sparse-" + std::to_string(::getpid()));
  constexpr off_t hole_bytes = off_t{3} << 30;
  {
    std::ofstream(path, std::ios::binary) << "KRT\r\n\x1a"
                                          << "A";
  }
  struct Remove {
    fs::path p;
    ~Remove() { fs::remove(p); }
  } remove{path};
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  const bool sparse = ::pwrite(fd, "END\r\n", 5, 7 + hole_bytes) == 5;
  struct stat status {};
  ::fstat(fd, &status);
  ::close(fd);
  if (!sparse || status.st_blocks * 512 > (off_t{64} << 20)) {
    GTEST_SKIP() << "no sparse files in " << path.parent_path();
  }
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before_kb = peak_resident_kilobytes();
  append_word_line(path.string(), "MIR", {});
  const long after_kb = peak_resident_kilobytes();
  EXPECT_LT(after_kb - before_kb, 4 * 1024);

  ::stat(path.c_str(), &status);
  EXPECT_EQ(status.st_size, 7 + hole_bytes + 5 + 5);
  EXPECT_LT(status.st_blocks * 512, off_t{64} << 20);
  std::ifstream file(path, std::ios::binary);
  std::string head(13, '\0');
  file.read(head.data(), 13);
  EXPECT_EQ(head, std::string("KRT\r\nMIR\r\n\x1a") + "A" + '\0');
  file.seekg(7 + 5 + hole_bytes);
  std::string end(5, '\0');
  file.read(end.data(), 5);
  EXPECT_EQ(end, "END\r\n");
}

}  // namespace
}  // namespace pelomir
