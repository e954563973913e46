/*
 * Lists the POSIX font folders in the order they are searched: the XDG data folder, then the two
 * folders under the home folder, then the local and system-wide shares.
 */
#include <cstdlib>

#include "font_folders.h"

namespace dz::kpw::platform {

std::vector<std::filesystem::path> system_font_folders() {
  std::vector<std::filesystem::path> folders;
  // An unset or empty variable is skipped, so a relative "fonts" folder is never searched.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
    folders.emplace_back(std::filesystem::path(data) / "fonts");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    folders.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  folders.emplace_back("/usr/local/share/fonts");
  folders.emplace_back("/usr/share/fonts");
  return folders;
}

}  // namespace dz::kpw::platform
