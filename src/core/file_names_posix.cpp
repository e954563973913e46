/*
 * The lookup is case-sensitive here, so only the exact spelling is found; an error from exists
 * counts as absent.
 */
#include <system_error>

#include "core/file_names_platform.h"

namespace dz {

std::optional<std::filesystem::path> entry_named(const std::filesystem::path& dir,
                                                 const std::filesystem::path& name) {
  std::error_code ec;
  if (!std::filesystem::exists(dir / name, ec)) return std::nullopt;
  return dir / name;
}

}  // namespace dz
