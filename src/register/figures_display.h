// Where the job form shows a job's figures: the released hlf beside each
// released line, and the tax panel with the totals below the lines, at the
// places of the large screen (30 × 96) or of the standard one (25 × 80).
#pragma once

#include "core/decimal.h"
#include "register/job_figures.h"
#include "session/session.h"

namespace dz::reg {

// The released hlf of line `line` (1 or 2); line 2 shows blank for zero.
void show_released_hlf(session::Session& s, int line, Decimal hlf);

// The household's reduced-rate spirit before the job.
void show_household_use(session::Session& s, Decimal reduced);

// The released totals, the household's reduced use so far, the hlf and tax
// at each rate, the spirit tax, the fee and what the customer pays.
void show_figures(session::Session& s, const JobFigures& figures);

}  // namespace dz::reg
