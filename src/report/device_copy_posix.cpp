// A list file copied to a printer port's device on POSIX systems
// (/dev/lp0 or a file standing in for it).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/utf8_path.h"
#include "report/routing.h"

namespace dz::report {

namespace fs = std::filesystem;

namespace {

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void copy_to_device(const fs::path& file, const fs::path& device) {
  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw std::system_error(errno, std::generic_category(), path_utf8(file));
  const int out = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    throw std::system_error(error, std::generic_category(), path_utf8(device));
  }
  try {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), path_utf8(file));
      }
      write_all(out, buffer, static_cast<std::size_t>(n));
    }
  } catch (...) {
    ::close(in);
    ::close(out);
    throw;
  }
  ::close(in);
  if (::close(out) != 0) throw std::system_error(errno, std::generic_category(), path_utf8(device));
}

std::array<fs::path, 3> default_printer_devices() {
  return {"/dev/lp0", "/dev/lp1", "/dev/lp2"};
}

}  // namespace dz::report
