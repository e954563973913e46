// What write_new_file (new_file.cpp) asks of the system: one file per
// system, new_file_posix.cpp and new_file_win32.cpp.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace dz::platform {

// Creates `file` only if no file of that name exists, writes `bytes` and
// flushes them to disk. The error of a failure (std::errc::file_exists for
// a name taken); a file that was created and then failed is removed.
std::error_code write_exclusive(const std::filesystem::path& file, std::string_view bytes);

}  // namespace dz::platform
