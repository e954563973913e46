/*
 * Platform-independent helpers built only on the FileSystem and File interfaces: exact reads,
 * opening with a read-only fallback, the two-way open mark, copying, replacing with retries, and
 * removal that swallows errors. copy_file relies on remove_leftover to tidy a failed copy, and
 * replace_file hands control to the caller's let_go before retrying.
 */
#include "xbase/file_system.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace dz::xbase {

void File::read_exactly(std::uint64_t offset, char* out, std::size_t length,
                        const std::string& what) const {
  // A short count can only mean the end of the file (read_at returns fewer bytes only there),
  // hence this message.
  if (read_at(offset, out, length) != length)
    throw XbaseError(path_, what + " is cut short by the end of the file");
}

std::unique_ptr<File> open_for_update(FileSystem& files, const std::filesystem::path& file) {
  try {
    return files.open(file, OpenMode::kReadWrite);
  } catch (const FileAccessError& e) {
    // Only a refusal falls back to reading; a missing file or any other fault propagates, and the
    // read-only open may throw in turn.
    if (e.reason() != FileAccessError::Reason::kDenied) throw;
  }
  return files.open(file, OpenMode::kRead);
}

bool mark_open(File& file, Access access) {
  // A file that may only be read takes no write lock: it is marked as a
  // shared open both ways.
  const LockKind kind =
      access == Access::kExclusive && file.writable() ? LockKind::kWrite : LockKind::kRead;
  // The byte mark comes first; when the whole-file mark is refused or throws, the byte mark is
  // dropped again, so the call ends holding both or neither.
  if (!file.try_lock(kOpenModeLockOffset, 1, kind)) return false;
  bool marked = false;
  try {
    marked = file.try_lock_whole(kind);
  } catch (...) {
    file.unlock(kOpenModeLockOffset, 1);
    throw;
  }
  if (!marked) file.unlock(kOpenModeLockOffset, 1);
  return marked;
}

void copy_file(FileSystem& files, const std::filesystem::path& from,
               const std::filesystem::path& to, std::uint64_t length) {
  const auto in = files.open(from, OpenMode::kRead);
  auto out = files.open(to, OpenMode::kCreate);
  try {
    std::string buffer(1 << 16, '\0');
    for (std::uint64_t done = 0; done < length;) {
      const std::size_t n =
          in->read_at(done, buffer.data(), std::min<std::uint64_t>(buffer.size(), length - done));
      // A source shorter than `length` ends the loop early without an error, leaving a shorter
      // copy.
      if (n == 0) break;
      out->write_at(done, std::string_view(buffer.data(), n));
      done += n;
    }
    out->sync();
  } catch (...) {
    // The copy is closed before its name is removed; remove_leftover swallows its own faults, so
    // the original exception is the one rethrown.
    out.reset();
    remove_leftover(files, to);
    throw;
  }
}

namespace {

// A workstation that opens a file to find it locked closes it again within
// a moment; one that holds it longer is using it.
constexpr int kReplaceAttempts = 50;
constexpr std::chrono::milliseconds kReplacePause{100};

}  // namespace

void replace_file(FileSystem& files, const std::filesystem::path& from,
                  const std::filesystem::path& to, const std::function<void()>& let_go) {
  try {
    files.rename(from, to);
    return;
  } catch (const FileAccessError& e) {
    // The first attempt runs without let_go; only kInUse goes on to the retries.
    if (e.reason() != FileAccessError::Reason::kInUse) throw;
  }
  if (let_go) let_go();
  for (int attempt = 1;; ++attempt) {
    try {
      files.rename(from, to);
      return;
    } catch (const FileAccessError& e) {
      if (e.reason() != FileAccessError::Reason::kInUse) throw;
      // After let_go there are up to 50 more attempts with 49 pauses of 100 ms between them, about
      // 4.9 seconds, before kInUse is thrown.
      if (attempt == kReplaceAttempts)
        throw FileAccessError(
            to,
            "cannot be replaced: another program or workstation has it open (" + e.fault() + ")",
            FileAccessError::Reason::kInUse);
    }
    std::this_thread::sleep_for(kReplacePause);
  }
}

void remove_leftover(FileSystem& files, const std::filesystem::path& file) noexcept {
  try {
    files.remove(file);
  } catch (...) {
  }
}

ScopedLock::ScopedLock(File* file, std::uint64_t start, std::uint64_t length, LockKind kind)
    : file_(file), start_(start), length_(length) {
  if (file_) file_->wait_lock(start_, length_, kind);
}

ScopedLock::~ScopedLock() {
  if (file_) file_->unlock(start_, length_);
}

}  // namespace dz::xbase
