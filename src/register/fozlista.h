// The register listings (FOZLISTA): the one-line list of the jobs of a
// period, the detailed list that adds the runs of every job, and the summary
// per mash kind, each written to fozlis.prn and sent where the user chose.
#pragma once

#include <string>

#include "register/list_selection.h"
#include "report/page_heading.h"
#include "session/session.h"

namespace dz::reg {

// Items 2 to 4 of "Forgalom": asks the destination and the selection, writes
// the list of `form` and sends it on. Leaving the selection lists nothing.
void FOZLISTA(session::Session& s, session::ListForm form);

// Writes fozlis.prn: the jobs `selection` takes, in receipt-number order, as
// the list `form`; returns the list file's name. The register stands on its
// first job afterwards.
std::string write_fozlis(session::Session& s, const ListSelection& selection,
                         session::ListForm form);

// The page heading of the list being written: the common heading with the
// list's title and selection, a rule two rows lower, the column heads and a
// rule.
void FEJFOZL(session::Session& s, report::ListPage& page, const ListSelection& selection,
             session::ListForm form);

}  // namespace dz::reg
