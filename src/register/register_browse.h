// The register's own screen (FOZNBE): every job of the year in receipt-number
// order, starting on the newest, with the keys that open a job to view,
// change or add, and the deletion of the last job while it is still empty.
#pragma once

#include "session/session.h"

namespace dz::reg {

void FOZNBE(session::Session& s);

}  // namespace dz::reg
