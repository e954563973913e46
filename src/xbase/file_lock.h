// Byte-range locks that hold between processes and between open files of
// one process, taken through File (file_system.h): on Linux
// open-file-description locks (F_OFD_SETLK), on Windows LockFileEx on the
// file's handle.
//
// The offsets follow the scheme Clipper-compatible xBase programs use on
// their DBF/NTX files, so that locks mean the same to every program sharing a
// directory. Nothing is ever written at these offsets; they lie far beyond
// the data. Every offset is named below, and the engine takes them from
// here alone.
//
//   file and range                  Linux (fcntl OFD)    Windows (LockFileEx)
//   .dbf  0x7FFFFFFF, 1 byte        the open mode: an exclusive open holds
//         (kOpenModeLockOffset)     a write lock, a shared open a read lock,
//                                   so they exclude each other and shared
//                                   opens coexist
//                                   F_WRLCK / F_RDLCK    LOCKFILE_EXCLUSIVE_LOCK /
//                                                        shared
//   .dbf  1000000000, 1 byte        the append (header) lock, held while a
//         (kAppendLockOffset)       record is added
//                                   F_WRLCK              exclusive
//   .dbf  1000000000 + recno, 1     the lock of record `recno`
//         (kRecordLockBase)         F_WRLCK              exclusive
//   .dbf  1000000000, 1000000000    the file lock: the append lock and every
//         (kFileLockOffset,         record lock at once
//          kFileLockLength)         F_WRLCK              exclusive
//   .ntx  1000000000, 1 byte        readers hold a read lock while they walk
//         (kIndexLockOffset)        the tree, a writer a write lock while it
//                                   changes it
//                                   F_RDLCK / F_WRLCK    shared / exclusive,
//                                                        waiting
//   .dbt  1000000000, 1 byte        held while a memo is added, as the next
//         (kMemoLockOffset)         free block is read and moved
//                                   F_WRLCK              exclusive, waiting
//
// How the two systems differ, and what the engine does about it:
// - Windows locks are mandatory: a locked range cannot be read or written
//   through another handle. The ranges lie beyond the data, so only the
//   locks themselves meet.
// - Windows does not merge, split or convert locks: a range is unlocked
//   exactly as it was locked, and one handle never locks a range twice.
//   The engine releases record locks before it takes the file lock, and
//   pairs every lock with its unlock.
// - Wine implements these locks between processes and passes them on to
//   the host's fcntl locks, so a Linux and a Windows program under Wine on
//   one directory see each other's locks.
// - Windows opens files with full sharing (file_system_win32.cpp): the share
//   mode never refuses a workstation, the locks do.
#pragma once

#include <cstdint>

namespace dz::xbase {

inline constexpr std::uint64_t kOpenModeLockOffset = 0x7FFFFFFF;
inline constexpr std::uint64_t kLockBase = 1000000000;
inline constexpr std::uint64_t kAppendLockOffset = kLockBase;
inline constexpr std::uint64_t kRecordLockBase = kLockBase;
inline constexpr std::uint64_t kFileLockOffset = kLockBase;
inline constexpr std::uint64_t kFileLockLength = 1000000000;
inline constexpr std::uint64_t kIndexLockOffset = kLockBase;
inline constexpr std::uint64_t kMemoLockOffset = kLockBase;

enum class LockKind { kRead, kWrite };

}  // namespace dz::xbase
