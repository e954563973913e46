// The state of a distilling job, read from what it holds: never stored.
#pragma once

#include <string_view>

#include "core/date.h"
#include "core/decimal.h"
#include "session/session.h"
#include "xbase/table.h"

namespace dz::reg {

// What decides the state, in the order it is tested.
struct JobProgress {
  Date returned;         // SZARVDAT: the certificate came back, the job is cancelled
  bool printed = false;  // NY = "I"
  Decimal released;      // KI_L1
  Date finished;         // FVEGD1
  Date started;          // FKEZD1
};

std::string_view job_state(const JobProgress& job);

JobProgress progress_of(xbase::Table& job);
JobProgress progress_of(const data::RecordBuffer& buffer);

// ALLAPOT: the state centred in 18 columns in "n/w" at column MXO - 18, on
// row MXS - 1 for the register's record (the browse) or, `from_buffer`, on
// row 5 for the job in the buffer (the job form).
void ALLAPOT(session::Session& s, bool from_buffer);

}  // namespace dz::reg
