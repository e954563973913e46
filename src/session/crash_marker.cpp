#include "session/crash_marker.h"

#include <system_error>

#include "core/file_names.h"

namespace dz::session {

namespace {

// The whole marker: it holds a single byte.
constexpr std::uint64_t kLockStart = 0;
constexpr std::uint64_t kLockLength = 1;

}  // namespace

CrashMarker::Found CrashMarker::take(const std::filesystem::path& year_dir) {
  xbase::FileSystem& files = xbase::default_file_system();
  path_ = resolve_file_name(year_dir / kFileName);
  std::error_code ec;
  const bool existed = std::filesystem::exists(path_, ec);
  std::unique_ptr<xbase::File> file =
      files.open(path_, existed ? xbase::OpenMode::kReadWrite : xbase::OpenMode::kCreate);
  if (!file->try_lock(kLockStart, kLockLength, xbase::LockKind::kWrite))
    return Found::kHeldByAnother;
  if (!existed) file->write_at(0, "\r");
  file_ = std::move(file);
  return existed ? Found::kCrash : Found::kNothing;
}

bool CrashMarker::session_running(const std::filesystem::path& year_dir) {
  std::unique_ptr<xbase::File> file;
  try {
    file = xbase::default_file_system().open(resolve_file_name(year_dir / kFileName),
                                             xbase::OpenMode::kRead);
  } catch (const xbase::FileAccessError&) {
    return false;  // no marker, no session
  }
  // A read lock needs no write access and meets the holder's write lock.
  return !file->try_lock(kLockStart, kLockLength, xbase::LockKind::kRead);
}

void CrashMarker::remove() {
  if (!file_) return;
  xbase::remove_leftover(xbase::default_file_system(), path_);
  file_.reset();
}

}  // namespace dz::session
