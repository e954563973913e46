// Byte-range locks that hold between processes and between open files of
// one process (on Linux open-file-description locks, F_OFD_SETLK), taken
// through File (file_system.h).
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

}  // namespace dz::xbase
