// A storno or a correction reports a change of its original, and the
// service takes such a report only once it has DONE the original's: until
// then the storno or correction waits, stored and printed, and goes out
// when the original is DONE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"
#include "xbase/table.h"

namespace dz::online {

// What the year's invoice table holds of an invoice.
struct StoredInvoice {
  std::string TIPUS;    // "V ", "VU" (storno), "VH" (correction)
  std::string HSBSZAM;  // the original of a storno or correction
};

// Invoice `SZAMSZAM` (as stored) of the year's invoice table; nothing when
// the table has no such invoice. The table keeps its order and position.
std::optional<StoredInvoice> stored_invoice(session::Session& s, std::string_view SZAMSZAM);

// The original invoice `SZAMSZAM` still waits for: the number of a storno's
// or correction's original without a DONE record in `log`; nothing when
// the invoice may go out.
std::optional<std::string> awaited_original(session::Session& s, xbase::Table& log,
                                            std::string_view SZAMSZAM);

}  // namespace dz::online
