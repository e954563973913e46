// The browse of the tax payments and meter readings (`adoelsz`), item 1 of
// Kimutatások: rows are added and cells edited in place (KEPAR of the master
// data), and the tax still due is always shown.
#pragma once

#include "session/session.h"

namespace dz::excise {

// "ESC  -  kilépés" centred on the message row; a box in SZINDBE2 from row
// 6, column 1 to row MXS-1, column 66 with the number of rows on its top
// edge, ending at column 65; inside it the five fields in date order under
// "Dátum", "   Adó", "Megjegyzés", "Mérő", "Óraállás", mouse clicks allowed.
//
// Running past the last row in the date column asks "Új rekord:" ("Nem"
// preselected); "Igen" appends a row dated with the processing date and
// opens its date for editing. After every key but Esc the message row shows
// "Fizetendő adó:" and SUSZESZADO (computed as the browse starts) minus the
// sum of ADO over every row. PgDn pages the browse (its binding for the run
// is switched off meanwhile); on leaving, the keyboard is cleared and the
// colours, the bindings and the table's order are put back.
void tax_payments_browse(session::Session& session);

}  // namespace dz::excise
