// The operator statements, item 5 of "Kimutatások": who may use the
// program, which receipts and certificates each user made, how customer data
// was changed afterwards, and when a saved year was restored.
#pragma once

#include "session/session.h"

namespace dz::excise {

// The sub-menu of the four statements.
void KEZELO(session::Session& s);
// The users of the workstation table with the days of their right (felhas.prn).
void FELHASZNJ(session::Session& s);
// The receipts and certificates of a period by the user who saved the job
// (kezell.prn).
void BIZNAPLOZ(session::Session& s);
// A browse of every customer's earlier versions from the customer journal
// beside its current one.
void UTONAPLO(session::Session& s);
// The restores of this company's year in a period, from the restore history
// the save-and-restore tool keeps (kezell.prn).
void VISSZAT(session::Session& s);

}  // namespace dz::excise
