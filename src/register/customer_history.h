// The customer's spirit of the year on the customer form: the totals of
// the five lines distilled elsewhere, and the jobs whose certificates the
// distillery has printed for the customer.
#pragma once

#include "session/session.h"

namespace dz::reg {

// As the fifth line of spirit distilled elsewhere is left: the totals of the
// five lines below them, and on the right, from row 16, the customer's
// printed jobs (cancelled ones too) with their totals. The panel has room
// for six jobs and the totals; a customer with more shows the latest six,
// and the totals count every one. Always valid.
void KIADIG(session::Session& s);

}  // namespace dz::reg
