// BONGESZ: the plain browse of the register ("divavo") or of the invoices
// ("szamla"), the table the main menu names in AKTALL, with a few columns
// edited in place by KEPAR (kepar.h).
#pragma once

#include "session/session.h"

namespace dz::master {

// "ESC  -  kilépés" centred on the message row; a frame in SZINDBE from row
// 3, column 0 to row MXS-1, column MXO with the number of records ("99999")
// at row 3, column MXO-5; inside it every field of the table, headed by its
// name, in the table's key order. PgDn pages the browse (its binding for the
// run is switched off meanwhile), Esc leaves. The bindings, the colours and
// the table's order are put back afterwards; the table stays on the record
// the browse ended on.
void BONGESZ(session::Session& session);

}  // namespace dz::master
