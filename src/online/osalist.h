// The online reporting list (OSALIST) and its page head (OSALISFEJ), into
// "osalis.prn": three printer rows per submission attempt of the log.
#pragma once

#include <string>

#include "report/page_heading.h"
#include "session/report_output.h"
#include "session/session.h"

namespace dz::online {

// Which log records the list takes.
enum class ListSelection {
  kAll,           // "Mind", optionally of a month range of the invoices
  kInProcess,     // RECEIVED, PROCESSING, SAVED
  kAborted,       // ABORTED
  kNoAnswer,      // NOANSWER
  kNoConnection,  // token result HIBA
  kOneInvoice,    // every record of one invoice number
};

struct OsaListChoice {
  ListSelection selection = ListSelection::kAll;
  bool by_number = false;              // invoice-number order instead of time order
  std::string from = "01", to = "12";  // the invoices' months, for kAll
  std::string SZAMSZAM;                // for kOneInvoice, as stored
  bool whole_year() const { return from == "01" && to == "12"; }
};

// The selection questions on the bottom row.
OsaListChoice ask_osalist_choice(session::Session& s);

// Writes the list of `choice` into `page` (open, at its start); the log is
// left in time order on its first record.
void write_osa_list(session::Session& s, report::ListPage& page, xbase::Table& log,
                    const OsaListChoice& choice);

// The page head: the common heading with the list's title, the column
// headings between rules.
void OSALISFEJ(session::Session& s, report::ListPage& page, const OsaListChoice& choice);

// The questions, the list, and the list file sent to `to`.
void OSALIST(session::Session& s, session::Destination to);

}  // namespace dz::online
