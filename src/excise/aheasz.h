// The tax-audit data export (AHEASZ), item 4 of "Számlázás": the invoices of
// a period, optionally of a range of numbers, written for the authority as
// aea + MMDD + .xml in the year directory, once the document has passed the
// authority's schema.
#pragma once

#include "session/session.h"

namespace dz::excise {

void AHEASZ(session::Session& s);

}  // namespace dz::excise
