// The one exception of the table engine.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/utf8_path.h"

namespace dz::xbase {

// A fault in a table, memo or index file. The message always names the file
// and what is wrong with it, because it is shown to the user as it stands.
class XbaseError : public std::runtime_error {
 public:
  XbaseError(std::filesystem::path file, std::string what)
      : std::runtime_error(path_utf8(file) + ": " + what),
        file_(std::move(file)),
        fault_(std::move(what)) {}
  const std::filesystem::path& file() const { return file_; }
  // The fault alone, without the file name.
  const std::string& fault() const { return fault_; }

 private:
  std::filesystem::path file_;
  std::string fault_;
};

}  // namespace dz::xbase
