// Where the built programs are, for tests that start them.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace dz::testing {

// DUREZEZI_BIN under ctest, else beside the test.
inline std::filesystem::path program_dir() {
  if (const char* bin = std::getenv("DUREZEZI_BIN")) return bin;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace dz::testing
