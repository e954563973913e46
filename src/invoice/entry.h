// One call of invoice entry: its state and the steps of its cycle, each in
// a file of its own. The header is edited in the record buffer (the X
// variables of `szamla`), the lines in the session's line buffers, the
// line being edited in the buffer of `tetel`.
#pragma once

#include <optional>
#include <string>

#include "invoice/job_invoice.h"
#include "invoice/vat_totals.h"
#include "session/session.h"
#include "ui/form.h"

namespace dz::invoice {

struct Entry {
  Entry(session::Session& session, const JobInvoice* for_job);

  session::Session& s;
  const JobInvoice* job;  // the job the invoice is made for, or none

  bool UJSZAMLA = true;   // the type + number entered are not stored yet
  bool CSAKNYOM = false;  // print-only: the stored invoice is shown and printed as it is
  bool MODOSIT = false;   // modify pass: the invoice is gone through again before storing
  bool UJUJST = false;    // a new storno made from its original
  bool UJHELYB = false;   // a new correction made from its original
  bool OSAHF = false;     // the invoice is reported online (built as XML and submitted)
  // Esc in the header asks "Vissza a menühöz:": in the first pass, and once
  // storing failed; otherwise it only ends the read.
  bool may_leave = true;
  std::string AXSZ;          // the number proposed for this invoice
  std::string KMSZ1, KMSZ2;  // the default remark lines taken for it
  VatTotals totals;
  std::optional<std::string> stored;  // the number of the last invoice stored
};

// --- the cycle (entry.cpp) --------------------------------------------------------
void run(Entry& e);

// --- numbers (numbering.cpp) ----------------------------------------------------------
// KOVET(1): the next number of the type's series into XSZAMSZAM and AXSZ.
void KOVET(Entry& e);
// The number field's check: the number right-justified, refused when it
// cannot be one; another number than the proposal, outside a service
// session, only through the reprint gate, which switches print-only on.
bool SZAMSZELL(Entry& e);
// The year's range of numbers, from the constants.
std::string first_number(const Entry& e);
std::string last_number(const Entry& e);

// --- the header (header_fields.cpp) ---------------------------------------------------
// Type and number; false when the user went back to the menu.
bool read_type_and_number(Entry& e);
// Month and customer, then the rest; false when the user went back to the menu.
bool read_header(Entry& e);
// The form read as the pass wants it: true when the user went back to the menu.
bool read_form(Entry& e, ui::Form& form);

// --- stornos and corrections (derived_invoice.cpp) ---------------------------------------------
// The caption and the original's number on row 2, for a storno or correction.
void show_original(Entry& e);
// A new storno or correction filled from its original; false when the user
// went back to the menu.
bool prepare_derived(Entry& e);

// --- the lines (line_loading.cpp, line_loop.cpp) ----------------------------------------------
int line_count(const Entry& e);
// The lines a first pass starts with: the stored invoice's, the original's,
// or the job's.
void preload_lines(Entry& e);
// Every line read in turn, the totals kept as they go.
void go_through_lines(Entry& e);
// The lines block with line `last` on screen row `row`.
void draw_lines(Entry& e, int last, int row);
// The row line `i` takes in the block.
int line_row(int i);
// The totals row from the header buffer.
void show_totals(Entry& e);
// The header's buckets and gross total from the totals of the lines.
void totals_to_header(Entry& e);

// --- the remark (remark.cpp) --------------------------------------------------------------
void edit_remark(Entry& e);

// --- storing (saving.cpp) -----------------------------------------------------------------
// "Jó:"; print-only counts as confirmed.
bool confirmed(Entry& e);
// OSAHF asked ("OSA teszt küldés:" in test mode) and, for a report, the
// invoice data document checked before the remark is typed; false when the
// schemas refused it, which the user has been told. A reprint takes the
// stored document, or builds and stores it when there is none.
bool report_checked(Entry& e);
// Stores the invoice as confirmed; false when it could not be stored, and
// the user has been told why.
bool save(Entry& e);

}  // namespace dz::invoice
