/*
 * Creates the file with O_EXCL so that a taken name fails, writes every byte, fsyncs, and unlinks
 * the file on any failure.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/new_file.h"
#include "core/new_file_platform.h"

namespace dz::platform {

namespace {

// The errno of a failure, 0 when all of `bytes` are written and on disk.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::error_code write_exclusive(const std::filesystem::path& file, std::string_view bytes) {
  // Mode 0600 keeps the file to its owner until give_ordinary_permissions widens it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {errno, std::generic_category()};
  int error = write_all(fd, bytes);
  // A close error counts only when nothing failed earlier, so the first error is the one returned.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(file.c_str());
  return {error, std::generic_category()};
}

}  // namespace dz::platform

namespace dz {

void give_ordinary_permissions(const std::filesystem::path& file, std::error_code& ec) {
  // The umask can only be read by setting it, so it is set to 0 and put straight back; with a mask
  // of 022, 0666 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::filesystem::permissions(file, static_cast<std::filesystem::perms>(0666 & ~mask), ec);
}

}  // namespace dz
