// Files as the tests read and write them: every byte, nothing converted.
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

}  // namespace pelomir
