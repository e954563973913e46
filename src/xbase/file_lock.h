// Byte-range locks that hold between processes and between open files of
// one process (Linux open-file-description locks, F_OFD_SETLK).
//
// The offsets follow the scheme Clipper-compatible xBase programs use on
// their DBF/NTX files, so that locks mean the same to every program sharing a
// directory. Nothing is ever written at these offsets; they lie far beyond
// the data.
//
//   .dbf  0x7FFFFFFF (2147483647), 1 byte   the open mode: an exclusive open
//                                           holds a write lock, a shared open
//                                           a read lock, so they exclude each
//                                           other and shared opens coexist
//   .dbf  1000000000, 1 byte                the append (header) lock, held
//                                           while a record is added
//   .dbf  1000000000 + recno, 1 byte        the lock of record `recno`
//   .dbf  1000000000, 1000000000 bytes      the file lock: the append lock and
//                                           every record lock at once
//   .ntx  1000000000, 1 byte                readers hold a read lock while they
//                                           walk the tree, a writer a write
//                                           lock while it changes it
//   .dbt  1000000000, 1 byte                held while a memo is added, as the
//                                           next free block is read and moved
#pragma once

#include <cstdint>

namespace dz::xbase {

inline constexpr std::uint64_t kOpenModeLockOffset = 0x7FFFFFFF;
inline constexpr std::uint64_t kLockBase = 1000000000;
inline constexpr std::uint64_t kFileLockLength = 1000000000;

enum class LockKind { kRead, kWrite };

// Tries once; false when another open file holds a conflicting lock. Other
// failures (a bad descriptor, no lock support) throw std::system_error.
bool try_lock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind);
// Waits until the lock is granted (for the short index and memo locks).
void wait_lock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind);
void unlock(int fd, std::uint64_t start, std::uint64_t length);

// Holds a waiting lock for a scope; `fd` < 0 makes it a no-op.
class ScopedLock {
 public:
  ScopedLock(int fd, std::uint64_t start, std::uint64_t length, LockKind kind);
  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  int fd_;
  std::uint64_t start_;
  std::uint64_t length_;
};

}  // namespace dz::xbase
