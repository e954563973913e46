// Another workstation beside the test: a child process on POSIX systems; a
// thread on Windows, which has no fork and where a lock belongs to the open
// file handle, so the thread's own opens meet the test's exactly as another
// PC's would.
#pragma once

#ifdef _WIN32
#include "support/other_workstation_win32.h"
#else
#include "support/other_workstation_posix.h"
#endif

namespace dz::testing {

// Runs `body` as another workstation and returns its result (0..255); -1
// when it failed otherwise.
inline int in_other_workstation(const std::function<int()>& body) {
  return OtherWorkstation(body).wait();
}

}  // namespace dz::testing
