// A setting that only one part of the program reads, taken from the
// installation's settings file as it stands there; durezezi.ini's other
// readers pass over its key.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dz::session {

// The folder of the workstations' technical-user files (UTF-8, as written).
inline constexpr std::string_view kTechnicalUserFolderKey = "technical_user_folder";

// The value of `key` (compared ignoring case; the last line of it wins) in
// the settings file of the installation at `root`, UTF-8; empty when the
// file or the key is missing or the file cannot be read.
std::string setting_value(const std::filesystem::path& root, std::string_view key);

}  // namespace dz::session
