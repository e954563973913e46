// The invoice data document of the invoice being entered: built, checked
// against the authority's schemas and stored before invoice entry saves the
// invoice, which saves nothing when this fails.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "core/decimal.h"
#include "online/invoice_data.h"
#include "online/schema_check.h"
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

// What became of an invoice's document.
struct InvoiceDocument {
  std::string SZAMSZAM;
  std::string document;
  SchemaVerdict verdict;  // the check's verdict; valid for a document stored
  std::string error;      // why a valid document could not be stored
  bool stored() const { return verdict.valid && error.empty(); }
};

// OSAXML in two halves, for invoice entry, which builds the document under
// the lock that gives the invoice its number and tells the user only once
// the lock is given back: the first says nothing, the second tells why a
// document was not stored.
InvoiceDocument build_and_store(session::Session& s, int N, std::span<const Decimal> AFAKODO);
void tell_not_stored(session::Session& s, const InvoiceDocument& d);

// The document of the invoice in entry built and checked, not stored: entry
// checks it before the remark is typed, so a refusal costs the user no typing.
InvoiceDocument build_and_check(session::Session& s, int N, std::span<const Decimal> AFAKODO);

// A document's check: the schemas' verdict on its bytes.
using DocumentCheck = std::function<SchemaVerdict(std::string_view document)>;

// The document of `invoice` built, checked with `check` and, when valid,
// stored in `folder` (XMLKNYV); what the session's build does without a
// session, for invoices stored outside invoice entry.
InvoiceDocument build_and_store(const InvoiceData& invoice, const session::Company& company,
                                const session::ValueLists& lists, const DocumentCheck& check,
                                const std::filesystem::path& folder);

}  // namespace dz::online
