#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/private_file.h"

namespace dz {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& file, const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + file.string());
}

// Folders made for a secret are the owner's alone; those that were there
// are left as they are.
void make_folders(const fs::path& folder) {
  if (folder.empty() || fs::exists(folder)) return;
  make_folders(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) fail(folder, "cannot make");
}

}  // namespace

fs::path user_config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return fs::path(xdg) / "durezezi";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".config" / "durezezi";
  return {};
}

void write_private_file(const fs::path& file, std::string_view text) {
  make_folders(file.parent_path());
  // Written beside its place and renamed there: the old file stays whole
  // until the new one is.
  const fs::path temporary = file.string() + ".new";
  ::unlink(temporary.c_str());
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) fail(temporary, "cannot write");
  // A umask that took the owner's own bits would leave a file the owner
  // cannot rewrite: the mode is set whatever the umask.
  bool ok = ::fchmod(fd, 0600) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  int saved = errno;
  ::close(fd);
  if (ok) {
    if (::rename(temporary.c_str(), file.c_str()) == 0) return;
    saved = errno;
  }
  ::unlink(temporary.c_str());
  errno = saved;
  fail(file, "cannot write");
}

}  // namespace dz
