/*
 * Picks random six-character names until the platform creates one exclusively; a taken name only
 * means another try.
 */
#include "core/new_file.h"

#include <random>
#include <string>

#include "core/new_file_platform.h"
#include "core/utf8_path.h"

namespace dz {

std::filesystem::path write_new_file(const std::filesystem::path& dir, std::string_view prefix,
                                     std::string_view suffix, std::string_view bytes) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // sizeof counts the terminating null, so the top index is the last of the 62 characters: 0..61.
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::error_code error;
  std::filesystem::path file;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    name += suffix;
    file = dir / utf8_path(name);
    error = platform::write_exclusive(file, bytes);
    if (!error) return file;
    // Only a taken name is retried; any other error, or the hundredth collision, throws with the
    // last path tried.
    if (error != std::errc::file_exists) break;
  }
  throw std::system_error(error, path_utf8(file));
}

}  // namespace dz
