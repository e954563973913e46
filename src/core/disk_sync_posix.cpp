/*
 * Flushes a file or a directory to disk by opening it and calling fsync, and swaps two directories
 * in one step with renameat2 and RENAME_EXCHANGE.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "core/disk_sync.h"

namespace dz {

namespace {

bool sync_opened(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  // The fsync result is kept, so the descriptor is closed whether the flush worked or not.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool sync_file_to_disk(const std::filesystem::path& file) {
  return sync_opened(file, O_RDONLY);
}

void sync_directory_to_disk(const std::filesystem::path& dir) {
  sync_opened(dir, O_RDONLY | O_DIRECTORY);
}

bool exchange_directories(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace dz
