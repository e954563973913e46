// The statements of the excise position on the processing date, items 2 to
// 4 of "Kimutatások": the spirit-tax settlement (adoels.prn), the mash
// received and not yet distilled (cefrek.prn) and the spirit distilled and
// not yet handed over (szeszk.prn). Each asks where the list goes, writes
// its list file and sends it there.
//
// No row is printed below the page length: a row, or a block of rows that
// belong together, that would not fit starts a new page under the heading.
#pragma once

#include "session/session.h"

namespace dz::excise {

// The payments up to the processing date and what is left to pay of the
// spirit tax of the certified jobs.
void ADOLISTA(session::Session& s);
// Per mash kind, the mash of the jobs whose run has not started.
void CEFREKESZ(session::Session& s);
// The released spirit of the finished runs whose certificate is not printed
// yet, numbered row by row.
void SZESZKESZ(session::Session& s);

}  // namespace dz::excise
