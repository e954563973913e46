/*
 * Creates the file with CREATE_NEW so that a taken name fails, writes it in chunks, flushes and
 * closes it, and deletes it on any failure.
 */
#include <windows.h>

#include <algorithm>

#include "core/new_file.h"
#include "core/new_file_platform.h"

namespace dz::platform {

namespace {

std::error_code last_error() {
  const DWORD code = ::GetLastError();
  // Windows gives either code for a taken name; both map to file_exists, which write_new_file
  // retries.
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
    return std::make_error_code(std::errc::file_exists);
  return {static_cast<int>(code), std::system_category()};
}

}  // namespace

std::error_code write_exclusive(const std::filesystem::path& file, std::string_view bytes) {
  const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  std::error_code error;
  while (!bytes.empty() && !error) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the bytes go out in pieces of at most 1 GiB.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr)) error = last_error();
    bytes.remove_prefix(written);
  }
  if (!error && !::FlushFileBuffers(h)) error = last_error();
  // A close failure is reported only when nothing failed earlier.
  if (!::CloseHandle(h) && !error) error = last_error();
  if (error) ::DeleteFileW(file.c_str());
  return error;
}

}  // namespace dz::platform

namespace dz {

void give_ordinary_permissions(const std::filesystem::path&, std::error_code& ec) {
  ec.clear();
}

}  // namespace dz
