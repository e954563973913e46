// The invoice data document of the invoice being entered: built, checked
// against the authority's schemas and stored before invoice entry saves the
// invoice, which saves nothing when this fails.
#pragma once

#include <span>

#include "core/decimal.h"
#include "session/session.h"

namespace dz::online {

// OSAXML: builds the document of the invoice that invoice entry holds (the
// record buffer, lines 1 to `N` of the line buffers and `AFAKODO`, the net
// totals per VAT key; entry_invoice.h), checks it with the program's own
// schema check or with the outside validator the settings name, and stores
// a valid one under the invoice's number, setting TAROLXML.
//
// A document that fails its check is told with "Hibás XML!  Így nem
// tárolható a számla.", then the validator's messages and the document are
// shown in the pager; nothing is stored. The program always goes on: a
// reprint goes back to the menu.
//
// Returns whether the document is valid and stored (XMLHIBA is the opposite).
bool OSAXML(session::Session& s, int N, std::span<const Decimal> AFAKODO);

}  // namespace dz::online
