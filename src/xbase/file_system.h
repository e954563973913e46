// The table engine's one way to its files.
//
// Every read, write, flush to disk, lock, rename and removal of a table,
// memo or index file goes through a FileSystem, so that the platform's calls
// live in one place (file_system_posix.cpp) and a test can hand the engine a
// file system that fails where it wants (faulty_file_system.h).
//
// Every failure throws XbaseError naming the file: the engine passes these
// messages to the user as they stand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/error.h"
#include "xbase/file_lock.h"

namespace dz::xbase {

// A file operation the system refused. `reason` sets apart the cases that a
// caller answers differently from any other fault.
class FileAccessError : public XbaseError {
 public:
  enum class Reason {
    kNotFound,  // no file of that name
    kDenied,    // the file may not be opened that way (permissions, read-only medium)
    kInUse,     // an open file stands in the way (Windows will not replace or
                // create over a file that is open)
    kOther,
  };
  FileAccessError(std::filesystem::path file, std::string what, Reason reason)
      : XbaseError(std::move(file), std::move(what)), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

enum class OpenMode {
  kRead,       // an existing file, for reading
  kReadWrite,  // an existing file, for reading and writing
  kCreate,     // a new empty file for reading and writing, replacing one of that name
};

// One open file. Its byte-range locks belong to this open file alone (see
// file_lock.h): two File objects of one file in one process exclude each
// other as two processes do.
class File {
 public:
  File(std::filesystem::path path, bool writable) : path_(std::move(path)), writable_(writable) {}
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // The name errors give; follows a rename made with renamed_to().
  const std::filesystem::path& path() const { return path_; }
  void renamed_to(std::filesystem::path path) { path_ = std::move(path); }
  bool writable() const { return writable_; }

  // Reads up to `length` bytes from `offset` into `out`; fewer only at the
  // end of the file.
  virtual std::size_t read_at(std::uint64_t offset, char* out, std::size_t length) const = 0;
  // Writes every byte or throws.
  virtual void write_at(std::uint64_t offset, std::string_view bytes) = 0;
  // Returns once everything written is on the disk.
  virtual void sync() = 0;
  // Cuts (or extends) the file to `size` bytes.
  virtual void truncate(std::uint64_t size) = 0;
  virtual std::uint64_t size() const = 0;
  // True while `name` still names this file: a rename made elsewhere since
  // it was opened may have put another file in its place.
  virtual bool is_named(const std::filesystem::path& name) const = 0;

  // Byte-range locks. Tries once; false when another open file holds a
  // conflicting lock.
  virtual bool try_lock(std::uint64_t start, std::uint64_t length, LockKind kind) = 0;
  // Waits until the lock is granted (for the short index and memo locks).
  virtual void wait_lock(std::uint64_t start, std::uint64_t length, LockKind kind) = 0;
  virtual void unlock(std::uint64_t start, std::uint64_t length) = 0;
  // The whole-file lock (see file_lock.h), held until the file is closed.
  // Tries once; false when another open file holds a conflicting one.
  virtual bool try_lock_whole(LockKind kind) = 0;

  // The whole of `length` bytes from `offset`; XbaseError naming `what`
  // when the file ends first.
  void read_exactly(std::uint64_t offset, char* out, std::size_t length,
                    const std::string& what) const;

 private:
  std::filesystem::path path_;
  bool writable_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // FileAccessError when the file cannot be opened that way.
  virtual std::unique_ptr<File> open(const std::filesystem::path& file, OpenMode mode) = 0;
  // Moves `from` over `to` in one step: anyone opening `to` finds the old
  // file or the new one, never none.
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Removes the name; a file that is not there is no fault.
  virtual void remove(const std::filesystem::path& file) = 0;
  // Makes renames and removals in `directory` durable, as far as the system
  // can; never throws (a directory that cannot be flushed is no fault of a
  // table).
  virtual void sync_directory(const std::filesystem::path& directory) = 0;
};

// The platform's file system, which the engine uses unless told otherwise.
FileSystem& default_file_system();

// Opens `file` for reading and writing, or for reading alone when writing is
// refused (a read-only file or medium); File::writable() tells which.
std::unique_ptr<File> open_for_update(FileSystem& files, const std::filesystem::path& file);

// Writes the first `length` bytes of `from` to a new file `to` and flushes it
// to the disk; a copy that fails is removed again.
void copy_file(FileSystem& files, const std::filesystem::path& from,
               const std::filesystem::path& to, std::uint64_t length);

// Moves `from` over `to`, which this program may still have open. Where the
// system will not replace an open file (Windows), `let_go` closes this
// program's own handles of `to` and the rename is tried again for a few
// seconds, as another program or workstation may hold `to` for a moment
// (opening it to find it locked). FileAccessError (kInUse) when one still
// holds it then; the caller opens `to` again if it let go of it.
void replace_file(FileSystem& files, const std::filesystem::path& from,
                  const std::filesystem::path& to, const std::function<void()>& let_go = {});

// Marks the open `file` as opened exclusively or shared, both ways other
// programs look for (file_lock.h), until it is closed. Tries once; false,
// holding neither mark, when another open file holds either against it.
bool mark_open(File& file, Access access);

// Removes a file left over by a step that failed; a fault here would only
// hide the one being reported, so it is not reported.
void remove_leftover(FileSystem& files, const std::filesystem::path& file) noexcept;

// Holds a waiting lock for a scope; a null file makes it a no-op.
class ScopedLock {
 public:
  ScopedLock(File* file, std::uint64_t start, std::uint64_t length, LockKind kind);
  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  File* file_;
  std::uint64_t start_;
  std::uint64_t length_;
};

}  // namespace dz::xbase
