// The crash marker `gond.baj` of a year directory.
//
// It exists while a session runs and stays when a session ends any other way
// than the normal exit (re-indexing, the error handler, a killed program),
// so the next start trusts no index of the year and rebuilds them all. The
// file alone cannot tell a crash from a session that is still running, so
// the session that owns the marker also holds a lock on it, which the system
// drops when the process ends however it ends: a start that finds the marker
// locked leaves every file alone, as another workstation is at work.
#pragma once

#include <filesystem>
#include <memory>

#include "xbase/file_system.h"

namespace dz::session {

class CrashMarker {
 public:
  enum class Found {
    kNothing,       // no marker: a new one is made and held
    kCrash,         // a marker nobody holds: now held, the indexes are to be rebuilt
    kHeldByAnother  // another session is running: nothing is held or touched
  };

  static constexpr const char* kFileName = "gond.baj";

  // Looks for the marker of `year_dir` and takes it where it can.
  Found take(const std::filesystem::path& year_dir);
  // True while a session, of any process, holds the marker of `year_dir`.
  // Creates and changes nothing.
  static bool session_running(const std::filesystem::path& year_dir);
  bool held() const { return file_ != nullptr; }
  // The normal exit: the marker goes, when this session holds it.
  void remove();
  // Lets go of the lock and keeps the file, as a crash would.
  void release() { file_.reset(); }

 private:
  std::filesystem::path path_;
  std::unique_ptr<xbase::File> file_;
};

}  // namespace dz::session
