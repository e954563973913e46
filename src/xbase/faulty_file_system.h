// A file system for tests that fails on purpose: it passes everything to
// another file system and makes the n-th changing step fail, where a step is
// a write, a flush to disk, a truncation, a rename or a removal. The failure is the
// XbaseError naming the file that a full disk would give.
//
// With `Crash::kYes` every step after the failing one fails as well, as if
// the program had died there: the files are left as that step found them.
// Without it only the one step fails and the engine may go on (and tidy up).
//
// Counting a run without a failure (fail_at 0) tells how many steps an
// operation takes, so a test can fail each of them in turn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "xbase/file_system.h"

namespace dz::xbase {

class FaultyFileSystem final : public FileSystem {
 public:
  enum class Crash { kNo, kYes };

  explicit FaultyFileSystem(std::uint64_t fail_at = 0, Crash crash = Crash::kNo,
                            FileSystem& under = default_file_system())
      : under_(under), fail_at_(fail_at), crash_(crash) {}

  // Changing steps taken so far, the failed ones included.
  std::uint64_t steps() const { return steps_; }
  bool failed() const { return failed_; }
  // The file of the step that failed first.
  const std::filesystem::path& failed_file() const { return failed_file_; }

  std::unique_ptr<File> open(const std::filesystem::path& file, OpenMode mode) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove(const std::filesystem::path& file) override;
  void sync_directory(const std::filesystem::path& directory) override;

  // Counts one step on `file`; throws when it is one that fails.
  void step(const std::filesystem::path& file, const char* what);

 private:
  FileSystem& under_;
  std::uint64_t fail_at_;
  Crash crash_;
  std::uint64_t steps_ = 0;
  bool failed_ = false;
  std::filesystem::path failed_file_;
};

}  // namespace dz::xbase
