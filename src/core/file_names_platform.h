// The one call of file_names.cpp that differs between systems
// (file_names_posix.cpp, file_names_win32.cpp).
#pragma once

#include <filesystem>
#include <optional>

namespace dz {

// `dir` / `name` as the directory spells it when the system finds it by
// that name: on POSIX systems only the very spelling, on Windows, which
// finds a file under any letter case, the spelling the directory keeps.
std::optional<std::filesystem::path> entry_named(const std::filesystem::path& dir,
                                                 const std::filesystem::path& name);

}  // namespace dz
