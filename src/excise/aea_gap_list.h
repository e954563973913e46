// The list of what keeps the tax-audit export from being written: one row per
// missing thing, with the invoice's number and its customer's code, shown on
// the screen or printed, so that the master data can be put right.
#pragma once

#include <vector>

#include "excise/aea_gaps.h"
#include "session/session.h"

namespace dz::excise {

// Tells the user the export was not made, writes the list file and sends
// it where the user chooses.
void show_gaps(session::Session& s, const std::vector<AeaGap>& gaps);

}  // namespace dz::excise
