#include "core/cp852.h"
#include "data/tables.h"
#include "invoice/entry.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"

namespace dz::invoice {

using data::konst;
using data::szamla;

namespace {

// The session whose workstation has every right may reopen stored invoices
// and number new ones outside the sequence.
bool service_session(const Entry& e) {
  return e.s.workstation.JOGSZ == "1";
}

// Another number than the proposal asks whether a stored invoice is to be
// printed again.
bool reprint_gate(Entry& e) {
  e.s.screen().MFEL = 2;
  e.s.kit.ALKERD(0, "", {"Kinyomtatás"_cp, "Vissza"});
  const ui::KitState& v = e.s.screen();
  e.s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
  e.CSAKNYOM = v.MFEL == 1;
  return e.CSAKNYOM;
}

}  // namespace

std::string first_number(const Entry& e) {
  return e.s.buffer()[konst::ISZ];
}

std::string last_number(const Entry& e) {
  return e.s.buffer()[konst::USZ];
}

void KOVET(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  const std::string proposal =
      next_number(last_in_series(invoices, b[szamla::TIPUS].front()), first_number(e));
  b.set(szamla::SZAMSZAM, proposal);
  e.AXSZ = proposal;
  if (beyond_range(proposal, last_number(e))) e.s.kit.ALU(beyond_range_message(proposal));
}

bool SZAMSZELL(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  const std::string number = right_justified(b[szamla::SZAMSZAM]);
  b.set(szamla::SZAMSZAM, number);
  e.CSAKNYOM = false;
  switch (number_fault(number)) {
    case NumberFault::kNone:
      break;
    case NumberFault::kShort:
      return master::refuse(e.s, short_number_message());
    case NumberFault::kLeadingZero:
      return master::refuse(e.s, leading_zero_message());
    case NumberFault::kBlank:
      return master::refuse(e.s, master::kEmptyField);
  }
  const xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  if (service_session(e) || number == e.AXSZ || invoices.record_count() == 0) return true;
  return reprint_gate(e);
}

}  // namespace dz::invoice
