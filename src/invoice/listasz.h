// The invoice turnover list of the business year (LISTASZ) and its page
// heading (FEJSZ), into "napili.prn".
#pragma once

#include <string>

#include "core/date.h"
#include "report/page_heading.h"
#include "session/session.h"

namespace dz::invoice {

// Which invoices the list takes and how it shows them.
struct ListChoice {
  bool single_day = false;
  Date KNAP;              // the issue date of a single day
  std::string KHO, VHO;   // the accounting months, "01" .. "12"
  std::string customer;   // the beginning of the customer code, trimmed; empty for all
  bool detailed = false;  // the invoice's lines under it
};

// The selection on the message row, the list, and the list file sent where
// the user chose.
void LISTASZ(session::Session& s);

// The selection questions; every answer has a value even when the user
// pressed Esc.
ListChoice ask_list_choice(session::Session& s);

// Writes the list of `choice` into `page` (open, at its start).
void write_invoice_list(session::Session& s, report::ListPage& page, const ListChoice& choice);

// The page heading: the common heading with the list's title, a rule, the
// column heading, a rule.
void FEJSZ(session::Session& s, report::ListPage& page, const ListChoice& choice);

}  // namespace dz::invoice
