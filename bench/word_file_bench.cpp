// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the word file at start: a file with one line of 50 MB (read in
// blocks, the line passed at memory speed) and a sparse file of 3 GB (read
// once: the bytes read per pass are reported beside the file's size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "words/word_file.h"

namespace {

namespace fs = std::filesystem;

// Bytes this process has read through read() and pread() so far.
long long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") {
      return value;
    }
  }
  return -1;
}

struct TempFile {
  fs::path path;
  explicit TempFile(const std::string& name)
      : path(fs::temp_directory_path() /
             (name + "-" + std::to_string(::getpid()))) {}
  ~TempFile() { fs::remove(path); }
};

void BM_ReadOneLineOf50MB(benchmark::State& state) {
  TempFile file("pelomir-bench-line");
  {
    std::ofstream out(file.path, std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 50; ++i) {
      out << block;
    }
    out << "\r\nKRT\r\n";
  }
  for (auto _ : state) {
    auto contents = pelomir::read_word_file(file.path.string());
    benchmark::DoNotOptimize(contents);
  }
  state.SetBytesProcessed(state.iterations() * 50LL * (1 << 20));
}
BENCHMARK(BM_ReadOneLineOf50MB)->Unit(benchmark::kMillisecond);

void BM_ReadSparse3GB(benchmark::State& state) {
  TempFile file("pelomir-bench-sparse");
  constexpr off_t size = off_t{3} << 30;
  { std::ofstream(file.path, std::ios::binary) << "KRT\r\n"; }
  const int fd = ::open(file.path.c_str(), O_WRONLY);
  if (fd < 0 || ::ftruncate(fd, size) != 0) {
    state.SkipWithError("no sparse file");
    return;
  }
  ::close(fd);
  long long read_bytes = 0;
  for (auto _ : state) {
    const long long before = bytes_read_so_far();
    auto contents = pelomir::read_word_file(file.path.string());
    benchmark::DoNotOptimize(contents);
    read_bytes += bytes_read_so_far() - before;
  }
  state.counters["reads_of_the_file"] =
      static_cast<double>(read_bytes) /
      (static_cast<double>(size) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadSparse3GB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
