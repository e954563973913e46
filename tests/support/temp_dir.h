// A scratch directory for one test: made fresh under the system's temporary
// directory, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/unique_directory.h"

namespace dz::testing {

class TempDir {
 public:
  // `prefix` starts the directory's name, so a left-over one tells which
  // tests made it; `parent` is where it is made.
  explicit TempDir(std::string_view prefix = "durezezi",
                   const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    path_ = std::filesystem::canonical(make_unique_directory(parent, prefix));
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace dz::testing
