#include "core/unique_directory.h"

#include <random>
#include <string>
#include <system_error>

#include "core/utf8_path.h"

namespace dz {

namespace fs = std::filesystem;

fs::path make_unique_directory(const fs::path& parent, std::string_view prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    name += '-';
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    const fs::path dir = parent / utf8_path(name);
    // create_directory is false for a name that exists already.
    if (fs::create_directory(dir, ec)) return dir;
    if (ec) break;
  }
  if (!ec) ec = std::make_error_code(std::errc::file_exists);
  throw fs::filesystem_error("cannot make a new directory", parent, ec);
}

}  // namespace dz
