// Storing an invoice: the header in `szamla`, the lines in `tetel`, all or
// nothing. Both tables are locked for the whole store (waiting up to five
// seconds), the number of a new invoice is taken under that lock, and an
// intent journal (save_journal.h) makes a store that does not finish roll
// back. Works on the tables open in their work areas of the data session,
// opened exclusively or shared.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/session.h"
#include "xbase/file_system.h"

namespace dz::invoice {

// Field values by field name.
using FieldValues = std::vector<std::pair<std::string, xbase::Value>>;

struct InvoiceRecord {
  // A new invoice gets its number as it is stored: the one it holds, or the
  // next free one when another workstation took that meanwhile.
  bool fresh = true;
  // An existing invoice left without lines: it goes with its lines.
  bool remove = false;
  std::string number;  // six characters
  std::string type;    // two characters
  // A new storno: the number of the invoice it cancels, which must not have
  // a storno already.
  std::string storno_of;
  FieldValues header;  // the header's fields but the memo
  std::string remark;  // the memo
  // Each line's fields but the number and type, which the header gives.
  std::vector<FieldValues> lines;
};

// The year's range of invoice numbers (ISZ, USZ).
struct NumberRange {
  std::string first, last;
};

struct StoreResult {
  enum class Outcome {
    kStored,
    kBusy,          // a table stayed locked by another workstation
    kRangeEnd,      // the number to take lies beyond the range
    kStornoExists,  // the original has a storno already
    kNotPrepared,   // what had to be made before writing failed
    kWriteFailed,   // a write failed; the tables are as before
  };
  Outcome outcome = Outcome::kStored;
  // kStored: the invoice's number; kRangeEnd: the number beyond the range;
  // kStornoExists: the number of the storno that exists.
  std::string number;
  std::string error;           // kWriteFailed: what the table engine said
  bool lines_dropped = false;  // line records were marked deleted (tetel wants a pack)
};

// Run with the number the invoice will have, while the number is held and
// before anything is written: the place of the documents that must carry the
// number. False stores nothing.
using BeforeWriting = std::function<bool(const std::string& number)>;

StoreResult store_invoice(data::DataSession& data, const InvoiceRecord& invoice,
                          const NumberRange& range, const BeforeWriting& before_writing = {},
                          xbase::FileSystem& files = xbase::default_file_system());

// Rolls back a store that the journal of the year directory shows unfinished,
// on the two tables as given. True when there was one. Throws XbaseError.
bool roll_back_unfinished_store(xbase::Table& invoices, xbase::Table& lines,
                                const std::filesystem::path& year,
                                xbase::FileSystem& files = xbase::default_file_system());

}  // namespace dz::invoice
