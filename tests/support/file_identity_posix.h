// file_identity.h on POSIX systems: device and inode.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <utility>

namespace dz::testing {

using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// {0, 0} when there is no such file.
inline FileIdentity file_identity(const std::filesystem::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return {0, 0};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace dz::testing
