#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/cash_customer.h"
#include "invoice/due_date.h"
#include "invoice/entry.h"
#include "invoice/invoice_numbers.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "session/buffer_field.h"
#include "ui/reade.h"

namespace dz::invoice {

using data::szamla;
using data::vevo;
using session::buffer_var;

namespace {

int business_year(const Entry& e) {
  return std::atoi(e.s.identity.MUEV.c_str());
}

// The month and the issue date are the workstations' with more rights.
bool may_date(const Entry& e) {
  return e.s.workstation.JOGSZ < "4";
}

data::TypedTable<vevo> customers(Entry& e) {
  return data::area_table<vevo>(e.s.data);
}

bool customer_check(Entry& e) {
  if (!master::VANE(e.s, "vevo", szamla::VSZKOD.variable)) return false;
  if (!cash_customer_refused(customers(e)[vevo::VSZNEV], business_year(e))) return true;
  e.s.kit.ALU(cash_customer_message());
  return false;
}

// The customer's payment mode when none is given, and the name and
// settlement the invoice shows and prints.
void take_customer(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  const data::TypedTable<vevo> c = customers(e);
  if (trim(b[szamla::FIZMOD]).empty()) b.set(szamla::FIZMOD, c[vevo::VFM]);
  b.set(vevo::VSZNEV, c[vevo::VSZNEV]);
  b.set(vevo::VSZNEV2, c[vevo::VSZNEV2]);
  b.set(vevo::HELYSEG, c[vevo::HELYSEG]);
  term::Screen& screen = e.s.kit.screen();
  screen.clear(3, 21, 3, e.s.screen().MXO - 1);
  screen.write(3, 21, b[vevo::VSZNEV] + " " + b[vevo::HELYSEG].substr(0, 18));
}

// ESEDA: a due date from the customer's terms when none is given.
void default_due_date(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  if (!b[szamla::ESEDAT].empty()) return;
  const data::TypedTable<vevo> c = customers(e);
  const PaymentTerms terms{static_cast<int>(c[vevo::NNAP].whole()),
                           static_cast<int>(c[vevo::ENAP].whole())};
  const std::string& mode = b[szamla::FIZMOD];
  b.set(szamla::ESEDAT, ESEDA(mode.empty() ? ' ' : mode.front(), b[szamla::KIBDAT], terms));
}

bool read_customer(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  if (trim(b[szamla::EV]).empty()) b.set(szamla::EV, e.s.identity.MUEV);
  if (trim(b[szamla::HONAP]).empty()) b.set(szamla::HONAP, e.s.identity.HO);
  ui::Form form(e.s.kit, "BIZONY");
  form.add(2, 76, buffer_var(b, szamla::HONAP), "99", {}, [&e] { return may_date(e); });
  form.add(3, 11, buffer_var(b, szamla::VSZKOD), "@K!", [&e] { return customer_check(e); });
  if (e.CSAKNYOM) {
    // Printing again reads nothing: the stored customer is the one shown.
    customers(e)->seek(b[szamla::VSZKOD]);
    return true;
  }
  // The customer comes before anything else: PgDn does not pass it.
  term::Bindings& keys = e.s.kit.console().bindings();
  term::KeyAction pgdn = keys.set(term::key::kPgDn, e.s.kit.action_NOTHING());
  const bool left = read_form(e, form);
  keys.set(term::key::kPgDn, std::move(pgdn));
  return !left;
}

// Every invoice is reported with its performance date: a storno's or a
// correction's left blank is refused with the reason, before any document is
// built; an ordinary invoice, proposed the processing date, gets a beep.
bool performance_date_check(Entry& e) {
  const data::RecordBuffer& b = e.s.buffer();
  if (!b[szamla::TELJDAT].empty()) return true;
  const std::string& type = b[szamla::TIPUS];
  if (USTORNO(type) || HELYESB(type)) return master::refuse(e.s, "A teljesítés dátuma kell!"_cp);
  e.s.kit.console().beep();
  return true;
}

bool read_rest(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  ui::Form form(e.s.kit, "BIZONY");
  form.add(4, 11, buffer_var(b, szamla::FIZMOD), "!",
           [&e, &b] { return master::payment_mode_check(e.s, b[szamla::FIZMOD], false); });
  form.add(4, 30, buffer_var(b, szamla::HIVBIZ), "@S18");
  form.add(5, 30, buffer_var(b, szamla::TELJDAT), {}, [&e] { return performance_date_check(e); });
  if (may_date(e)) {
    form.add(5, 48, buffer_var(b, szamla::KIBDAT), {}, [&e, &b] {
      if (b[szamla::KIBDAT].empty()) return master::refuse(e.s, "A kiállítás dátuma kell!"_cp);
      default_due_date(e);
      return true;
    });
  } else {
    form.add(5, 48, buffer_var(b, szamla::KIBDAT), {}, {}, [&e] {
      default_due_date(e);
      return false;
    });
  }
  // A blank due date lets the cursor go back up only, to the issue date,
  // which fills it from the customer's terms.
  ui::FieldExit due_exit = ui::FieldExit::kNone;
  ui::FormField due;
  due.row = 5;
  due.col = 69;
  due.var = buffer_var(b, szamla::ESEDAT);
  due.reader = [&due_exit](ui::FieldReader& r) { return due_exit = ui::GETCALENDARREADER(r); };
  due.valid = [&e, &b, &due_exit] {
    const Date date = b[szamla::ESEDAT];
    if (date.empty())
      return due_exit == ui::FieldExit::kUp ||
             master::refuse(e.s, "Az esedékesség dátuma kell!"_cp);
    return date >= b[szamla::KIBDAT] ||
           master::refuse(e.s, "Az esedékesség nem lehet a kiállítás előtt!"_cp);
  };
  form.add(std::move(due));
  if (e.s.identity.MUEV < "2021") form.add(6, 11, buffer_var(b, szamla::SZADO), "999999");
  return e.CSAKNYOM || !read_form(e, form);
}

}  // namespace

bool read_type_and_number(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  ui::Form form(e.s.kit, "BIZONY");
  form.add(2, 11, buffer_var(b, szamla::TIPUS), "@K! XX", [&e, &b] {
    return type_valid(b[szamla::TIPUS], business_year(e)) ||
           master::refuse(e.s, type_message(business_year(e)));
  });
  form.add(2, 64, buffer_var(b, szamla::SZAMSZAM), "@K! X99999", [&e] { return SZAMSZELL(e); });
  return !ui::READE(form);
}

bool read_header(Entry& e) {
  if (!read_customer(e)) return false;
  take_customer(e);
  return read_rest(e);
}

bool read_form(Entry& e, ui::Form& form) {
  if (e.may_leave) return ui::READE(form);
  ui::FormFlags& flags = ui::form_flags();
  const bool escape = flags.escape;
  flags.escape = true;
  form.read();
  flags.escape = escape;
  return false;
}

}  // namespace dz::invoice
