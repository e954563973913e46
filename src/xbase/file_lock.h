// The locks of the table engine: how an open and a lock show to every other
// program on the same files, and what each of them respects.
//
// Two kinds of lock, both advisory, both taken through File
// (file_system.h), both released by the system when the file is closed or
// the process ends however it ends:
//
//   the whole-file lock  flock() on POSIX systems: shared or exclusive, on
//                        the whole file, whatever its size
//   byte-range locks     fcntl() locks on POSIX systems, read or write, on
//                        bytes that need not exist; Linux takes them as
//                        open-file-description locks (F_OFD_SETLK), which
//                        conflict with the classic per-process fcntl locks
//                        of other programs as with each other
//
// Both belong to one open file: two File objects of one file exclude each
// other, in one process as between two processes (two workstations).
//
// The offsets follow the convention of the Clipper-compatible xBase programs,
// so that a lock means the same to every program that shares a directory.
// Nothing is ever written there; they lie far beyond the data.
//
//   every .dbf, .dbt and .ntx open
//     whole file              the open mode: shared for a shared open,
//                             exclusive for an exclusive one (non-blocking)
//     0x7FFFFFFF, 1 byte      the open mode again, as a byte lock: read for
//                             a shared open, write for an exclusive one
//   Other programs mark an open with one of the two, so an open takes both
//   (mark_open) and is refused when either is held against it. A file that
//   may only be read is marked as a shared open both ways: it can be neither
//   written nor locked for writing.
//
//   .dbf
//     1000000000, 1 byte      the append lock, held while a record is added
//     1000000000 + n, 1 byte  the lock of record n (record 1 at 1000000001)
//     1000000001, 1000000000 bytes
//                             the file lock: every record at once; the
//                             append lock byte is not part of it
//   An append takes the append lock, then the lock of the record it is
//   about to add, and writes nothing when either is refused: a program
//   holding the file lock so keeps every append away. These locks are taken
//   in exclusive use as well, so that a program that ignores open modes
//   still meets them.
//
//   .ntx
//     1000000000, 1 byte      in shared use readers hold a read lock while
//                             they walk the tree, a writer a write lock while
//                             it changes it
//   .dbt
//     1000000000, 1 byte      held while a memo is added, as the next free
//                             block is read and moved
//
// On network file systems what the system does with each kind decides what
// other machines see (what this means for the program's tables: README):
//   - NFS: byte-range locks reach the server and hold between machines.
//     Since Linux 2.6.12 the client emulates flock() as a byte-range lock of
//     the whole file, so both marks reach the server and meet other
//     programs' marks of either kind. The emulated shared lock is a read
//     lock on every byte, though: while one program has a table open shared,
//     another one's record, append and file locks (write locks) on it are
//     refused. The mount option local_lock=flock keeps the whole-file lock
//     on each machine (where it meets only the programs there);
//     local_lock=all and nolock keep every lock on each machine, and then
//     nothing excludes two machines.
//   - SMB (cifs): byte-range locks reach the server, where they are
//     mandatory: a locked byte cannot be read or written through another
//     open file. Ours lie beyond the data, so that costs nothing. Up to
//     Linux 5.4 flock() stays on each machine; from 5.5 it is sent as a
//     lock of the whole file, mandatory too: while a file is open shared no
//     other open file may write it, while it is open exclusively no other
//     open file may read it either (this engine's own copies of an open
//     table included). The mount option nobrl keeps every lock on each
//     machine, and then nothing excludes two machines.
//
// On Windows (file_system_win32.cpp) the byte-range locks are LockFileEx on
// the file's handle, at the same offsets: a read lock is a shared lock, a
// write lock LOCKFILE_EXCLUSIVE_LOCK; the index and memo locks wait, the
// others fail at once. Windows has no flock(): the whole-file mark is the
// byte lock at 0x7FFFFFFF alone, which is also what other Windows xBase
// programs take. Files are opened with full sharing, so the share mode never
// refuses a workstation; the locks do. How Windows differs:
//   - Its locks are mandatory: a locked range cannot be read or written
//     through another handle. The ranges lie beyond the data, so only the
//     locks themselves meet.
//   - It does not merge, split or convert locks: a range is unlocked exactly
//     as it was locked, and one handle never locks a range twice. The engine
//     releases record locks before it takes the file lock, and pairs every
//     lock with its unlock.
//   - Wine implements these locks between processes and passes them on to
//     the host's fcntl locks, so a Linux program and a Windows program under
//     Wine on one directory see each other's locks.
#pragma once

#include <cstdint>

namespace dz::xbase {

inline constexpr std::uint64_t kOpenModeLockOffset = 0x7FFFFFFF;
inline constexpr std::uint64_t kLockBase = 1000000000;
inline constexpr std::uint64_t kAppendLockOffset = kLockBase;
// Record n's lock is at kRecordLockBase + n.
inline constexpr std::uint64_t kRecordLockBase = kLockBase;
inline constexpr std::uint64_t kFileLockOffset = kLockBase + 1;
inline constexpr std::uint64_t kFileLockLength = 1000000000;
inline constexpr std::uint64_t kIndexLockOffset = kLockBase;
inline constexpr std::uint64_t kMemoLockOffset = kLockBase;

enum class LockKind { kRead, kWrite };

// How a table (and its memo file and indexes) is opened.
enum class Access { kExclusive, kShared };

}  // namespace dz::xbase
