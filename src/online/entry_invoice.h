// The invoice that invoice entry holds when it is confirmed, as its invoice
// data document reports it.
#pragma once

#include <span>

#include "core/decimal.h"
#include "online/invoice_data.h"
#include "session/session.h"

namespace dz::online {

// The header from the record buffer (XSZAMSZAM, XTIPUS ...), lines 1 to `N`
// of the line buffers, each with its item's record of the item master, and
// `AFAKODO`, the net totals per VAT key that entry added up. A storno's or
// correction's original and earlier changes are looked for in the year's
// invoices and lines; the tables are left where they were.
InvoiceData invoice_in_entry(session::Session& s, int N, std::span<const Decimal> AFAKODO);

}  // namespace dz::online
