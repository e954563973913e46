/*
 * Wraps each file the underlying file system opens in a FaultyFile, which sends writes, flushes
 * and truncations through FaultyFileSystem::step, while renames and removals call step directly;
 * reads, sizes and locks pass through uncounted. The step counter lives in the one
 * FaultyFileSystem, so the failing step is numbered across every file of the run, whichever file
 * takes it. Once a step has failed under Crash::kYes, every later counted step throws, creating
 * opens fail and directory flushes do nothing, so the disk stays as the failing step left it.
 */
#include "xbase/faulty_file_system.h"

#include <utility>

namespace dz::xbase {

namespace {

// Passes reads and locks through, and every changing call through the
// owner's step count first.
class FaultyFile final : public File {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<File> under)
      : File(under->path(), under->writable()), owner_(owner), under_(std::move(under)) {}

  std::size_t read_at(std::uint64_t offset, char* out, std::size_t length) const override {
    return under_->read_at(offset, out, length);
  }
  void write_at(std::uint64_t offset, std::string_view bytes) override {
    owner_.step(path(), "written");
    under_->write_at(offset, bytes);
  }
  void sync() override {
    owner_.step(path(), "saved to disk");
    under_->sync();
  }
  void truncate(std::uint64_t size) override {
    owner_.step(path(), "shortened");
    under_->truncate(size);
  }
  std::uint64_t size() const override { return under_->size(); }
  bool is_named(const std::filesystem::path& name) const override { return under_->is_named(name); }
  bool try_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    return under_->try_lock(start, length, kind);
  }
  void wait_lock(std::uint64_t start, std::uint64_t length, LockKind kind) override {
    under_->wait_lock(start, length, kind);
  }
  void unlock(std::uint64_t start, std::uint64_t length) override { under_->unlock(start, length); }
  bool try_lock_whole(LockKind kind) override { return under_->try_lock_whole(kind); }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<File> under_;
};

}  // namespace

void FaultyFileSystem::step(const std::filesystem::path& file, const char* what) {
  ++steps_;
  // The counter is at least 1 here, so fail_at 0 never matches and nothing fails: a pure counting
  // run. With fail_at 3 and Crash::kNo, steps 1 and 2 pass, step 3 throws, and step 4 onward pass
  // again.
  const bool fails = steps_ == fail_at_ || (failed_ && crash_ == Crash::kYes);
  if (!fails) return;
  // Only the first failure records its file; the later failures of a crash leave failed_file_
  // naming the original one.
  if (!failed_) failed_file_ = file;
  failed_ = true;
  throw FileAccessError(file, std::string("cannot be ") + what + ": No space left on device",
                        FileAccessError::Reason::kOther);
}

std::unique_ptr<File> FaultyFileSystem::open(const std::filesystem::path& file, OpenMode mode) {
  // After a crash nothing new comes into being either.
  if (mode == OpenMode::kCreate && failed_ && crash_ == Crash::kYes) step(file, "created");
  return std::make_unique<FaultyFile>(*this, under_.open(file, mode));
}

void FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  step(to, "replaced");
  under_.rename(from, to);
}

void FaultyFileSystem::remove(const std::filesystem::path& file) {
  step(file, "removed");
  under_.remove(file);
}

void FaultyFileSystem::sync_directory(const std::filesystem::path& directory) {
  // After a crash the flush is skipped without a step or an exception, keeping this call's promise
  // never to throw.
  if (failed_ && crash_ == Crash::kYes) return;
  under_.sync_directory(directory);
}

}  // namespace dz::xbase
