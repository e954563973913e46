// The file system of POSIX systems. EINTR is retried here and nowhere else,
// and every errno becomes an XbaseError naming the file here.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "xbase/file_system.h"

namespace dz::xbase {

namespace {

// No errno maps to kInUse, so replace_file never retries a rename on this system.
FileAccessError::Reason reason_of(int error) {
  if (error == ENOENT) return FileAccessError::Reason::kNotFound;
  if (error == EACCES || error == EROFS || error == EPERM) return FileAccessError::Reason::kDenied;
  return FileAccessError::Reason::kOther;
}

// `what` completes "cannot be ...", as "read" or "saved to disk".
[[noreturn]] void fail(const std::filesystem::path& file, const char* what) {
  // errno is saved first, since building the message may overwrite it.
  const int error = errno;
  throw FileAccessError(file, std::string("cannot be ") + what + ": " + std::strerror(error),
                        reason_of(error));
}

// Runs a system call again while a signal interrupts it.
template <typename Call>
auto retried(Call call) {
  // rc takes the call's own type: ssize_t for pread and pwrite, int for fsync and open.
  decltype(call()) rc;
  do {
    rc = call();
  } while (rc == -1 && errno == EINTR);
  return rc;
}

class PosixFile final : public File {
 public:
  PosixFile(std::filesystem::path path, int fd, bool writable)
      : File(std::move(path), writable), fd_(fd) {}
  // Closing the descriptor releases this open file's fcntl and flock locks; the close result is
  // ignored.
  ~PosixFile() override { ::close(fd_); }

  std::size_t read_at(std::uint64_t offset, char* out, std::size_t length) const override {
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on until all are read or it
    // returns 0 at the end of the file.
    while (done < length) {
      const ssize_t n = retried([&] {
        return ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
      });
      if (n < 0) fail(path(), "read");
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    // Checked before any system call, so a read-only file fails with this message rather than an
    // errno one.
    if (!writable()) throw XbaseError(path(), "opened read-only, cannot be written");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = retried([&] {
        return ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(offset + done));
      });
      // A write of zero bytes would loop forever; it is reported as ENOSPC, so the message reads
      // as a full disk.
      if (n == 0) errno = ENOSPC;
      if (n <= 0) fail(path(), "written");
      done += static_cast<std::size_t>(n);
    }
  }

  void sync() override {
    if (retried([&] { return ::fsync(fd_); }) != 0) fail(path(), "saved to disk");
  }

  void truncate(std::uint64_t size) override {
    if (retried([&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }) != 0)
      fail(path(), "shortened");
  }

  std::uint64_t size() const override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(path(), "examined");
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool is_named(const std::filesystem::path& name) const override {
    struct stat opened, named;
    // Files are compared by inode and device; a name that is gone, or any failed stat, gives false
    // rather than throwing.
    return ::fstat(fd_, &opened) == 0 && ::stat(name.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
  }

  bool try_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    // A non-blocking attempt, not retried; EAGAIN and EACCES mean a conflict, and every other
    // errno throws through fail, which never returns.
    if (set_lock(F_OFD_SETLK, type_of(kind), start, length) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    fail(path(), "locked");
  }

  void wait_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    // The waiting lock is retried on EINTR, since a signal can interrupt the wait.
    if (retried([&] { return set_lock(F_OFD_SETLKW, type_of(kind), start, length); }) != 0)
      fail(path(), "locked");
  }

  void unlock(std::uint64_t start, std::uint64_t length) override {
    // The result is ignored: unlocking never throws, even for a range that was never locked.
    set_lock(F_OFD_SETLK, F_UNLCK, start, length);
  }

  bool try_lock_whole(LockKind kind) override {
    // LOCK_NB makes flock fail with EWOULDBLOCK instead of waiting when another open file holds a
    // conflicting lock.
    const int operation = (kind == LockKind::kRead ? LOCK_SH : LOCK_EX) | LOCK_NB;
    if (retried([&] { return ::flock(fd_, operation); }) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    fail(path(), "locked");
  }

 private:
  static short type_of(LockKind kind) { return kind == LockKind::kRead ? F_RDLCK : F_WRLCK; }

  int set_lock(int command, short type, std::uint64_t start, std::uint64_t length) const {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    // In fcntl a length of 0 means up to the end of the file and beyond, so the callers' lengths
    // set the range exactly.
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0;  // required for open-file-description locks
    return ::fcntl(fd_, command, &lock);
  }

  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::filesystem::path& file, OpenMode mode) override {
    // 0666 is the mode a created file gets before the process umask.
    const int fd = retried([&] { return ::open(file.c_str(), flags_of(mode), 0666); });
    if (fd < 0) fail(file, mode == OpenMode::kCreate ? "created" : "opened");
    // kReadWrite and kCreate both give a writable file.
    return std::make_unique<PosixFile>(file, fd, mode != OpenMode::kRead);
  }

  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // POSIX rename replaces `to` in one step; its error names `to`.
    if (::rename(from.c_str(), to.c_str()) != 0) fail(to, "replaced");
  }

  void remove(const std::filesystem::path& file) override {
    // ENOENT is no fault, as the remove contract requires.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail(file, "removed");
  }

  void sync_directory(const std::filesystem::path& directory) override {
    // An empty path means the current directory; an open or fsync failure is ignored, so this
    // never throws.
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    retried([&] { return ::fsync(fd); });
    ::close(fd);
  }

 private:
  static int flags_of(OpenMode mode) {
    switch (mode) {
      case OpenMode::kRead:
        return O_RDONLY | O_CLOEXEC;
      case OpenMode::kReadWrite:
        return O_RDWR | O_CLOEXEC;
      case OpenMode::kCreate:
        return O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    }
    // Reached only with a value outside the enum, which then opens for reading.
    return O_RDONLY | O_CLOEXEC;
  }
};

}  // namespace

FileSystem& default_file_system() {
  // Built on the first call and shared by every caller afterward.
  static PosixFileSystem files;
  return files;
}

}  // namespace dz::xbase
