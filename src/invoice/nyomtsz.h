// Printing an invoice: the copies question, the print file "sznyom.prn"
// with every copy, and its sending to the workstation's printer.
#pragma once

#include "invoice/entry.h"
#include "invoice/invoice_printout.h"

namespace dz::invoice {

// NYOMTSZ: prints the invoice entry has just stored (or recomputed for a
// reprint) when it has lines. In print-only mode the copies count from 2.
void NYOMTSZ(Entry& e);

// The invoice as entry holds it: the header buffer, lines 1 to `N` of the
// line buffers with their items' classification, the per-key totals, and
// the customer's record. The tables are left where they were.
PrintedInvoice printed_invoice(session::Session& s, int N, const VatTotals& totals);

// What the printout takes from the session.
PrintSetup print_setup(const session::Session& s);

}  // namespace dz::invoice
