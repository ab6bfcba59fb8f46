// SPDX-License-Identifier: GPL-2.0-or-later
// The built pelomir-replay run as a user runs it: every failure of its own
// (a --dir that is no directory, a script it cannot read, a report it
// cannot write, a shot or sound file that fails, a script past a limit)
// ends with a message and a non-zero status, and a failed write leaves
// what stood at its path as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelomir {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

// Where the child's standard streams come from and go to.
struct ToolRun {
  std::vector<std::string> args;
  std::string input_path = "/dev/null";  // "" closes standard input
  std::string output_path;  // "" for the run's own file; "-" closes it
  bool output_to_closed_pipe = false;
  rlim_t file_size_limit = RLIM_INFINITY;
};

ToolRun with_args(std::vector<std::string> args) {
  ToolRun how;
  how.args = std::move(args);
  return how;
}

ToolRun with_input(std::vector<std::string> args, std::string input_path) {
  ToolRun how = with_args(std::move(args));
  how.input_path = std::move(input_path);
  return how;
}

ToolRun with_output(std::vector<std::string> args, std::string output_path) {
  ToolRun how = with_args(std::move(args));
  how.output_path = std::move(output_path);
  return how;
}

ToolRun with_closed_pipe(std::vector<std::string> args) {
  ToolRun how = with_args(std::move(args));
  how.output_to_closed_pipe = true;
  return how;
}

struct Outcome {
  int status = -1;  // the exit status; -1 when it ended by a signal
  std::string out;
  std::string err;
};

class ReplayToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(PELOMIR_TEST_OUTPUT) / "replay_tool" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }

  // A device that refuses every write, as /dev/full does. As root the
  // tests make one of their own: a replay that wrongly removed it would
  // otherwise remove the machine's /dev/full.
  std::string full_device() {
    const fs::path own = dir / "full";
    if (::geteuid() == 0 &&
        ::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
      return own.string();
    }
    return "/dev/full";
  }

  fs::path script(const std::string& text) {
    const fs::path path = dir / "script.txt";
    write_file(path, text);
    return path;
  }

  Outcome run(const ToolRun& how) {
    const std::string out_path = (dir / "stdout").string();
    const std::string err_path = (dir / "stderr").string();
    int pipe_ends[2] = {-1, -1};
    if (how.output_to_closed_pipe) {
      EXPECT_EQ(::pipe(pipe_ends), 0);
      ::close(pipe_ends[0]);  // nobody reads
    }
    std::vector<std::string> argv_text = {PELOMIR_REPLAY_BINARY};
    argv_text.insert(argv_text.end(), how.args.begin(), how.args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      // Only async-signal-safe calls from here to exec; every stream is
      // set up before any is closed, so none lands on a closed one's number.
      const auto redirect = [](int from, int to) {
        ::dup2(from, to);
        if (from != to) {
          ::close(from);
        }
      };
      redirect(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
               STDERR_FILENO);
      if (how.output_to_closed_pipe) {
        redirect(pipe_ends[1], STDOUT_FILENO);
      } else if (how.output_path != "-") {
        const std::string& path =
            how.output_path.empty() ? out_path : how.output_path;
        redirect(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                 STDOUT_FILENO);
      }
      if (!how.input_path.empty()) {
        redirect(::open(how.input_path.c_str(), O_RDONLY), STDIN_FILENO);
      }
      if (how.output_path == "-") {
        ::close(STDOUT_FILENO);
      }
      if (how.input_path.empty()) {
        ::close(STDIN_FILENO);
      }
      const rlimit limit{how.file_size_limit, how.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (how.output_to_closed_pipe) {
      ::close(pipe_ends[1]);
    }
    int wait_status = 0;
    EXPECT_EQ(::waitpid(child, &wait_status, 0), child);
    Outcome outcome;
    if (WIFEXITED(wait_status)) {
      outcome.status = WEXITSTATUS(wait_status);
    }
    outcome.out = read_file(out_path);
    outcome.err = read_file(err_path);
    return outcome;
  }

  fs::path dir;
};

struct FailureCase {
  std::string name;
  ToolRun run;
  std::string message;  // the start of the message after "pelomir-replay: "
};

TEST_F(ReplayToolTest, OwnFailuresExitWith2AndSayWhy) {
  const std::string good = script("wait 1\n").string();
  const std::string plain_file = (dir / "plain").string();
  const std::string full = full_device();
  write_file(plain_file, "");
  const std::vector<FailureCase> cases = {
      {"missing --dir", with_args({"--dir", (dir / "nowhere").string(), good}),
       "--dir " + (dir / "nowhere").string() +
           ": No such file or directory (error 2)"},
      {"--dir naming a file", with_args({"--dir", plain_file, good}),
       "--dir " + plain_file + ": Not a directory (error 20)"},
      {"a directory as the script",
       with_args({"--dir", dir.string(), dir.string()}),
       "cannot read the script " + dir.string() +
           ": Is a directory (error 21)"},
      {"a script that gives a read error",
       with_args({"--dir", dir.string(), "/proc/self/mem"}),
       "cannot read the script /proc/self/mem: Input/output error (error 5)"},
      {"a missing script",
       with_args({"--dir", dir.string(), (dir / "none.txt").string()}),
       "cannot read the script " + (dir / "none.txt").string() +
           ": No such file or directory (error 2)"},
      {"standard input closed", with_input({"--dir", dir.string(), "-"}, ""),
       "cannot read the script from standard input: Bad file descriptor "
       "(error 9)"},
      {"standard output full",
       with_output({"--dir", dir.string(), good}, "/dev/full"),
       "cannot write the report: No space left on device (error 28)"},
      {"standard output a pipe nobody reads",
       with_closed_pipe({"--dir", dir.string(), good}),
       "cannot write the report: Broken pipe (error 32)"},
      {"--words naming nothing",
       with_args({"--dir", dir.string(), "--words", "no-such-list", good}),
       "--words: no-such-list: no such file, installed list or list link"},
      {"--words on a list with no word to play",
       with_args({"--dir", dir.string(), "--words", plain_file, good}),
       "--words: " + plain_file +
           ": the list holds no word a round can be "
           "played on"},
      {"sound into a full device",
       with_args({"--dir", dir.string(), "--wav", full, good}),
       "cannot write " + full + ": No space left on device (error 28)"},
  };
  for (const FailureCase& c : cases) {
    const Outcome outcome = run(c.run);
    EXPECT_EQ(outcome.status, 2) << c.name << ": " << outcome.err;
    EXPECT_EQ(outcome.err.rfind("pelomir-replay: " + c.message, 0), 0U)
        << c.name << ": " << outcome.err;
  }
}

// With standard output closed, the first file the run opens would get its
// number: the report must not land in it.
TEST_F(ReplayToolTest, ClosedStandardOutputIsReportedAndWritesNoFile) {
  const fs::path shot = dir / "shot.png";
  const Outcome outcome =
      run(with_output({"--dir", dir.string(),
                       script("wait 1\nshot " + shot.string() + "\nwait 1\n")},
                      "-"));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "pelomir-replay: cannot write the report: standard output is "
            "closed: Bad file descriptor (error 9)\n");
  const std::string png = read_file(shot);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.find("\"ended\""), std::string::npos);
}

TEST_F(ReplayToolTest, ScriptFromStandardInputStillPlays) {
  const fs::path input = script("wait 1\nkey Esc\n");
  const Outcome outcome =
      run(with_input({"--dir", dir.string(), "-"}, input.string()));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("{\"ended\":", 0), 0U) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

// --words on the command line: KDE's animals by their Slovene name, the
// word file in the directory left as it was.
TEST_F(ReplayToolTest, WordsPlaysAnInstalledListByItsName) {
  write_file(dir / "BESEDE.TXT", "MIZA\r\n");
  const Outcome outcome = run(with_args(
      {"--dir", dir.string(), "--words", "\u017Eivali",
       script("wait 1\ntype 12\n").string()}));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\"word_count\":111,"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(read_file((dir / "BESEDE.TXT").string()), "MIZA\r\n");
}

TEST_F(ReplayToolTest, FailedShotToADeviceLeavesTheDevice) {
  struct stat before {};
  const std::string full = full_device();
  ASSERT_EQ(::stat(full.c_str(), &before), 0);
  const Outcome outcome = run(with_args(
      {"--dir", dir.string(), script("wait 1\nshot " + full + "\n")}));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "pelomir-replay: line 2: cannot write " + full +
                             ": No space left on device (error 28)\n");
  EXPECT_NE(outcome.out, "");  // the run itself is still reported
  struct stat after {};
  ASSERT_EQ(::stat(full.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, before.st_rdev);
}

TEST_F(ReplayToolTest, ShotToADeviceThatTakesItWorks) {
  const Outcome outcome = run(
      with_args({"--dir", dir.string(), script("wait 1\nshot /dev/null\n")}));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  struct stat after {};
  ASSERT_EQ(::stat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}

// A shot or sound file that fails half-way (here past the file size
// limit) over an existing file leaves that file whole and nothing beside.
TEST_F(ReplayToolTest, FailedWritesLeaveTheOldFileWhole) {
  const fs::path shot = dir / "shot.png";
  const fs::path sound = dir / "sound.wav";
  write_file(shot, "the old picture");
  write_file(sound, "the old sound");
  ToolRun how =
      with_args({"--dir", dir.string(), "--wav", sound.string(),
                 script("wait 1\nshot " + shot.string() + "\nwait 1\n")});
  how.file_size_limit = 1000;  // the shot and the sound need more
  const Outcome outcome = run(how);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("line 2: cannot write " + shot.string() +
                             ": File too large (error 27)"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("cannot write " + sound.string() + ": "),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(read_file(shot), "the old picture");
  EXPECT_EQ(read_file(sound), "the old sound");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"script.txt", "shot.png",
                                            "sound.wav", "stderr", "stdout"}));
}

TEST_F(ReplayToolTest, ShotIntoAReadOnlyDirectoryLeavesItsFile) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root writes into read-only directories";
  }
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  write_file(locked / "shot.png", "the old picture");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const Outcome outcome = run(with_args(
      {"--dir", dir.string(),
       script("wait 1\nshot " + (locked / "shot.png").string() + "\n")}));
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("Permission denied (error 13)"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(read_file(locked / "shot.png"), "the old picture");
}

// Scripts past a limit are refused at once, naming the line: no run of a
// minute and gigabytes first.
TEST_F(ReplayToolTest, ScriptsPastALimitAreRefusedNamingTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wait 1\ntype " + std::string(1000000, 'a') + "\n",
       "pelomir-replay: line 2: the line is longer than 8192 bytes\n"},
      {"wait 1000000\n",
       "pelomir-replay: line 1: the script's waits come to more than 86,400 "
       "seconds\n"},
      {std::string(5 * 1024 * 1024, '\n'),
       "pelomir-replay: line 4194305: the script is longer than 4,194,304 "
       "bytes\n"},
  };
  for (const auto& [text, message] : cases) {
    const Outcome outcome =
        run(with_args({"--dir", dir.string(), script(text)}));
    EXPECT_EQ(outcome.status, 2) << message;
    EXPECT_EQ(outcome.err, message);
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace pelomir
