#include <windows.h>

#include "core/file_names_platform.h"

namespace dz {

std::optional<std::filesystem::path> entry_named(const std::filesystem::path& dir,
                                                 const std::filesystem::path& name) {
  // A name with a wildcard would find other files.
  if (name.native().find_first_of(L"*?") != std::wstring::npos) return std::nullopt;
  WIN32_FIND_DATAW found;
  const HANDLE h = ::FindFirstFileW((dir / name).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  ::FindClose(h);
  return dir / std::filesystem::path(found.cFileName);
}

}  // namespace dz
