// The job form (FOZNAPLO): a distilling job shown, typed in or changed, then
// led to its documents. A new job cannot be left before it is saved.
#pragma once

#include "session/session.h"

namespace dz::reg {

enum class JobMode {
  kView,    // "Kiválasztás": shown, then the actions
  kModify,  // "Módosítás": changed first
  kNew,     // "Uj tétel ": typed in and saved first
};

// Works on the register's current record (none for a new job); `browse_row`
// is the screen row of the job in the register browse, copied to row 4 (-1
// for a new job). The screen is as before afterwards.
void FOZNAPLO(session::Session& s, JobMode mode, int browse_row);

}  // namespace dz::reg
