/*
 * Byte-range locks on a raw descriptor as Linux open-file-description fcntl locks, plus
 * ScopedLock, which waits for its lock when built and releases it when destroyed; a negative
 * descriptor makes ScopedLock do nothing.
 */
#include "xbase/file_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

namespace dz::xbase {

namespace {

int set_lock(int fd, int command, short type, std::uint64_t start, std::uint64_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd, command, &lock);
  } while (rc == -1 && errno == EINTR && command == F_OFD_SETLKW);
  return rc;
}

short type_of(LockKind kind) {
  return kind == LockKind::kRead ? F_RDLCK : F_WRLCK;
}

}  // namespace

bool try_lock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind) {
  if (set_lock(fd, F_OFD_SETLK, type_of(kind), start, length) == 0) return true;
  // EAGAIN and EACCES both mean another open file holds a conflicting lock; any other error throws
  // std::system_error.
  if (errno == EAGAIN || errno == EACCES) return false;
  throw std::system_error(errno, std::generic_category(), "lock");
}

void wait_lock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind) {
  if (set_lock(fd, F_OFD_SETLKW, type_of(kind), start, length) != 0)
    throw std::system_error(errno, std::generic_category(), "lock");
}

void unlock(int fd, std::uint64_t start, std::uint64_t length) {
  // The result is ignored, so a failed unlock is never reported, not even from the destructor.
  set_lock(fd, F_OFD_SETLK, F_UNLCK, start, length);
}

ScopedLock::ScopedLock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind)
    : fd_(fd), start_(start), length_(length) {
  if (fd_ >= 0) wait_lock(fd_, start_, length_, kind);
}

ScopedLock::~ScopedLock() {
  if (fd_ >= 0) unlock(fd_, start_, length_);
}

}  // namespace dz::xbase
