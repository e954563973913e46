#include <windows.h>

#include "core/disk_sync.h"

namespace dz {

bool sync_file_to_disk(const std::filesystem::path& file) {
  // Flushing asks for write access.
  const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool synced = ::FlushFileBuffers(h) != 0;
  ::CloseHandle(h);
  return synced;
}

// NTFS writes its directory entries through its own journal.
void sync_directory_to_disk(const std::filesystem::path&) {}

// Windows has no exchange of two names in one step.
bool exchange_directories(const std::filesystem::path&, const std::filesystem::path&) {
  return false;
}

}  // namespace dz
