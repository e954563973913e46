// The bodies of the register listings, row by row through `rows`, which
// heads every page.
#pragma once

#include "register/list_selection.h"
#include "report/paged_rows.h"
#include "session/session.h"

namespace dz::reg {

// The one-line list, or with `detailed` the runs of every job as well, with
// the totals of the printed and of the cancelled jobs.
void write_job_list(session::Session& s, report::PagedRows& rows, const ListSelection& selection,
                    bool detailed);

// The summary per mash kind of the printed jobs that are not cancelled.
void write_mash_summary(session::Session& s, report::PagedRows& rows,
                        const ListSelection& selection);

}  // namespace dz::reg
