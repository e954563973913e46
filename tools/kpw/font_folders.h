// The system's font folders, one file per system (font_folders_posix.cpp,
// font_folders_win32.cpp).
#pragma once

#include <filesystem>
#include <vector>

namespace dz::kpw::platform {

// The folders fonts are installed in, the user's own first; folders that
// do not exist may be among them.
std::vector<std::filesystem::path> system_font_folders();

}  // namespace dz::kpw::platform
