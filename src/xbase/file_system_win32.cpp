// The file system of Windows. Every file is opened with full sharing
// (read, write and delete): who may use a table is decided by the byte-range
// locks (LockFileEx, file_lock.h), as other xBase programs on Windows do,
// never by the share mode. Every error code becomes an XbaseError naming the
// file here.
#include <windows.h>

#include <algorithm>

#include "core/wide_text_win32.h"
#include "xbase/file_system.h"

namespace dz::xbase {

namespace {

// Windows answers "access denied" both for a file that may not be written
// and for one that is open or marked for deletion while a handle lives. An
// open with full sharing meets only the first; a rename or removal, which
// replace_file tries again, mostly the second.
FileAccessError::Reason reason_of(DWORD error, bool naming) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return FileAccessError::Reason::kNotFound;
    case ERROR_ACCESS_DENIED:
      return naming ? FileAccessError::Reason::kInUse : FileAccessError::Reason::kDenied;
    case ERROR_WRITE_PROTECT:
      return FileAccessError::Reason::kDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileAccessError::Reason::kInUse;
    default:
      return FileAccessError::Reason::kOther;
  }
}

// `what` completes "cannot be ...", as "read" or "saved to disk"; `naming`
// for a rename or removal.
[[noreturn]] void fail(const std::filesystem::path& file, const char* what, bool naming = false) {
  const DWORD error = ::GetLastError();
  throw FileAccessError(file, std::string("cannot be ") + what + ": " + windows_error_text(error),
                        reason_of(error, naming));
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

class WinFile final : public File {
 public:
  WinFile(std::filesystem::path path, HANDLE handle, bool writable)
      : File(std::move(path), writable), handle_(handle) {}
  ~WinFile() override { ::CloseHandle(handle_); }

  std::size_t read_at(std::uint64_t offset, char* out, std::size_t length) const override {
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED o = at(offset + done);
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
      if (!::ReadFile(handle_, out + done, want, &n, &o)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        fail(path(), "read");
      }
      if (n == 0) break;
      done += n;
    }
    return done;
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    if (!writable()) throw XbaseError(path(), "opened read-only, cannot be written");
    std::size_t done = 0;
    while (done < bytes.size()) {
      OVERLAPPED o = at(offset + done);
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      if (!::WriteFile(handle_, bytes.data() + done, want, &n, &o) || n == 0)
        fail(path(), "written");
      done += n;
    }
  }

  void sync() override {
    if (writable()) {
      if (!::FlushFileBuffers(handle_)) fail(path(), "saved to disk");
      return;
    }
    // Windows flushes a file only through a handle that may write it; what
    // another handle wrote waits in the same cache.
    const HANDLE writer = ::ReOpenFile(handle_, GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (writer == INVALID_HANDLE_VALUE) fail(path(), "saved to disk");
    const bool flushed = ::FlushFileBuffers(writer);
    if (!flushed) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(writer);
      ::SetLastError(error);
      fail(path(), "saved to disk");
    }
    ::CloseHandle(writer);
  }

  void truncate(std::uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end))
      fail(path(), "shortened");
  }

  std::uint64_t size() const override {
    LARGE_INTEGER n{};
    if (!::GetFileSizeEx(handle_, &n)) fail(path(), "examined");
    return static_cast<std::uint64_t>(n.QuadPart);
  }

  bool is_named(const std::filesystem::path& name) const override {
    BY_HANDLE_FILE_INFORMATION opened{}, named{};
    if (!::GetFileInformationByHandle(handle_, &opened)) return false;
    const HANDLE other =
        ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    const bool got = ::GetFileInformationByHandle(other, &named);
    ::CloseHandle(other);
    return got && opened.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           opened.nFileIndexHigh == named.nFileIndexHigh &&
           opened.nFileIndexLow == named.nFileIndexLow;
  }

  bool try_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    if (lock(start, length, kind, LOCKFILE_FAIL_IMMEDIATELY)) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    fail(path(), "locked");
  }

  // Windows has no whole-file lock beside the byte-range ones: the byte lock
  // at the open mode's offset is the whole mark there, as other Windows
  // xBase programs take it.
  bool try_lock_whole(LockKind) override { return true; }

  void wait_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    if (!lock(start, length, kind, 0)) fail(path(), "locked");
  }

  void unlock(std::uint64_t start, std::uint64_t length) override {
    OVERLAPPED o = at(start);
    ::UnlockFileEx(handle_, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &o);
  }

 private:
  bool lock(std::uint64_t start, std::uint64_t length, LockKind kind, DWORD flags) {
    OVERLAPPED o = at(start);
    if (kind == LockKind::kWrite) flags |= LOCKFILE_EXCLUSIVE_LOCK;
    return ::LockFileEx(handle_, flags, 0, static_cast<DWORD>(length),
                        static_cast<DWORD>(length >> 32), &o) != 0;
  }

  HANDLE handle_;
};

class WinFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::filesystem::path& file, OpenMode mode) override {
    const DWORD access = mode == OpenMode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD disposition = mode == OpenMode::kCreate ? CREATE_ALWAYS : OPEN_EXISTING;
    const HANDLE handle =
        ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
      fail(file, mode == OpenMode::kCreate ? "created" : "opened");
    return std::make_unique<WinFile>(file, handle, mode != OpenMode::kRead);
  }

  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail(to, "replaced", true);
  }

  void remove(const std::filesystem::path& file) override {
    if (::DeleteFileW(file.c_str())) return;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    fail(file, "removed", true);
  }

  // Renames and removals are in the file system's journal once they return;
  // a directory cannot be flushed as a file can.
  void sync_directory(const std::filesystem::path&) override {}
};

}  // namespace

FileSystem& default_file_system() {
  static WinFileSystem files;
  return files;
}

}  // namespace dz::xbase
