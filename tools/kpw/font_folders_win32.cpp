/*
 * Asks the shell for the folders fonts are installed in: the per-user fonts under the local
 * application data first, then the system Fonts folder. A folder the shell cannot give is left
 * out.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include "font_folders.h"

namespace dz::kpw::platform {
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  // The shell's buffer is freed on failure too; on success its text is copied into `folder` before
  // it is freed.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::vector<std::filesystem::path> system_font_folders() {
  std::vector<std::filesystem::path> folders;
  // Fonts a user installed without administrator rights.
  if (const auto local = known_folder(FOLDERID_LocalAppData); !local.empty())
    folders.push_back(local / L"Microsoft" / L"Windows" / L"Fonts");
  if (const auto fonts = known_folder(FOLDERID_Fonts); !fonts.empty()) folders.push_back(fonts);
  return folders;
}

}  // namespace dz::kpw::platform
