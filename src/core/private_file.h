// Files that only their owner may read, for secrets that must stay out of
// the tables every workstation shares, in the user's own configuration
// folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace dz {

// The program's folder in the user's configuration folder: on Linux
// $XDG_CONFIG_HOME/durezezi, else ~/.config/durezezi; on Windows
// %APPDATA%\durezezi. Empty when the system names no such folder.
std::filesystem::path user_config_folder();

// Writes `text` as the whole of `file`, its folders made when missing,
// readable and writable by its owner only: mode 0600 in a folder of mode
// 0700 it made on Linux; on Windows the file keeps only the permissions of
// the user's own profile folder. A failure keeps the file as it was.
// Throws std::system_error.
void write_private_file(const std::filesystem::path& file, std::string_view text);

}  // namespace dz
