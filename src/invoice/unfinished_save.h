// The start-up's part in storing invoices all or nothing.
#pragma once

#include "session/session.h"

namespace dz::invoice {

// Before the year's tables are opened: an invoice whose storing did not
// finish (the program was killed, the power went) is rolled back, the
// indexes of both invoice tables are left to be built afresh, and the user
// learns that the invoice was not stored.
void roll_back_unfinished_save(session::Session& s);

}  // namespace dz::invoice
