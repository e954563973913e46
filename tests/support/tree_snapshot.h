// Every file under a directory with its bytes, to show that an operation
// changed nothing (or exactly what it should).
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace dz::testing {

inline std::map<std::filesystem::path, std::string> snapshot(const std::filesystem::path& dir) {
  std::map<std::filesystem::path, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::ostringstream bytes;
    if (entry.is_regular_file()) bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path()] = bytes.str();
  }
  return files;
}

}  // namespace dz::testing
