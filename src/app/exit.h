// Ending a session.
#pragma once

#include "session/session.h"

namespace dz::app {

using session::Session;

// The normal exit (" Vége " or Esc on the main menu bar): deletes the crash
// marker gond.baj, closes every table, completes this session's record of
// the run log (EDATE, ETIME, UPDBF = MUPD) and clears the screen. The caller
// then returns to main(), which ends the program with code 0.
void exit_program(Session& session);

// The end of the re-index and new-year entries: closes every table and leaves
// gond.baj in place, so the next start rebuilds every index. The run log
// record stays without its end fields.
void end_keeping_marker(Session& session);

}  // namespace dz::app
