// The calculation of a job on paper: the job form as the screen shows it,
// then where the household's spirit of the year came from, the lines
// distilled elsewhere by each member and the jobs of the register that
// count towards the allowance.
#pragma once

#include "report/list_file.h"
#include "session/session.h"

namespace dz::reg {

// Prints the calculation of the job in the record buffer, from the job form
// on the screen, into kalkul.prn and sends it where the user asks.
void KALKULACIO(session::Session& s);

// Writes the characters of the screen's rows `top` to `bottom`, columns
// `left` to `right`, each row followed by CR LF, at the current position of
// `out`.
void HCOPY(const term::Screen& screen, int top, int left, int bottom, int right, ListFile& out);

}  // namespace dz::reg
