// SPDX-License-Identifier: GPL-2.0-or-later
// Files as the tests read and write them: every byte, nothing converted;
// and the process's own peak memory, as the kernel counts it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pelomir {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

inline void write_bytes(const std::filesystem::path& path,
                        const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

// The process's peak resident memory so far (VmHWM), in KiB; -1 unknown.
inline long peak_resident_kilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

}  // namespace pelomir
