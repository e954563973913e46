#include <windows.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "core/private_file.h"
#include "core/wide_text_win32.h"

namespace dz {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& file, const char* what) {
  const DWORD code = ::GetLastError();
  throw std::system_error(static_cast<int>(code), std::system_category(),
                          std::string(what) + " " + utf8_of_wide(file.wstring()));
}

}  // namespace

fs::path user_config_folder() {
  const DWORD size = ::GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(L"APPDATA", value.data(), size));
  if (value.empty()) return {};
  return fs::path(value) / L"durezezi";
}

void write_private_file(const fs::path& file, std::string_view text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) throw std::system_error(ec, "cannot make " + utf8_of_wide(file.parent_path().wstring()));
  // Written beside its place and moved there: the old file stays whole
  // until the new one is. The file takes the permissions of its folder,
  // which under the user's profile are the user's own.
  const fs::path temporary = file.wstring() + L".new";
  HANDLE h = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail(temporary, "cannot write");
  DWORD written = 0;
  const bool ok = ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size() && ::FlushFileBuffers(h);
  ::CloseHandle(h);
  if (!ok || !::MoveFileExW(temporary.c_str(), file.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temporary.c_str());
    fail(file, "cannot write");
  }
}

}  // namespace dz
