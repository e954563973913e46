// The spirit-tax settlement (ADOLISTA): the payments up to the processing
// date, the tax of the jobs certified by then and what is left to pay.
#include <string>

#include "core/cp852.h"
#include "core/picture.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "excise/statements.h"
#include "master/table_place.h"
#include "register/unsettled_tax.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"
#include "ui/progress.h"

namespace dz::excise {

namespace {

using data::adoelsz;

// The list page width handed to open_list for the settlement.
constexpr int kLineWidth = 70;
// Order 1 of the adoelsz table is the one write_payments sets, so the payments are listed in date
// order.
constexpr int kDateOrder = 1;
// The column where the two totals lines put their amounts, after their labels.
constexpr int kAmountCol = 13;

// Each say is placed relative to the output's current row: two below the title, then the column
// titles framed by two rules.
void FEJADOEL(session::Session& s, report::ListPage& page) {
  session::FEJ0(s, page, std::string("Adóelszámolás "_cp) + s.KDATE().to_string());
  ListFile& out = page.out;
  out.say(out.row() + 2, 0, session::VONAL(page));
  out.say(out.row() + 1, 0, "     Dátum        Adó  Megjegyzés           Mérő  Óraállás"_cp);
  out.say(out.row() + 1, 0, session::VONAL(page));
}

// The columns follow the header's order: date, tax to 7 digits, text, meter and meter reading to 6
// digits.
std::string payment(const data::TypedTable<adoelsz>& t) {
  return t[adoelsz::ADODATUM].to_string() + "  " + format(t[adoelsz::ADO], "9999999") + "  " +
         t[adoelsz::SZOVEG] + "  " + t[adoelsz::MERO] + "  " + format(t[adoelsz::MORALL], "999999");
}

// The payments up to the processing date, in date order; returns their sum.
Decimal write_payments(session::Session& s, report::PagedRows& rows) {
  const data::TypedTable<adoelsz> t = data::area_table<adoelsz>(s.data);
  const master::TablePlace kept(t.table());
  t->set_order(kDateOrder);
  Decimal paid;
  for (t->go_top(); !t->eof(); t->skip()) {
    // Deleted records and payments after the processing date are skipped. A payment dated on the
    // processing date itself counts.
    if (t->deleted() || t[adoelsz::ADODATUM] > s.KDATE()) continue;
    paid += t[adoelsz::ADO];
    rows.row(2, payment(t));
  }
  return paid;
}

}  // namespace

void ADOLISTA(session::Session& s) {
  session::CallLevel level("ADOLISTA");
  const session::Destination to = session::ANYOMKER(s.kit);
  report::ListPage page;
  session::open_list(s, page, "adoels", kLineWidth);
  // PagedRows calls FEJADOEL for each new page, so every page starts with the title and column
  // heads.
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) { FEJADOEL(s, p); });
  const Decimal paid = write_payments(s, rows);
  // The certified tax comes from the register up to the same date as the payments, with progress
  // shown while it is gathered.
  const Decimal certified = reg::SUSZESZADO(s.data, s.KDATE(), [&s](long done, long total) {
    ui::show_progress(s.kit, "Adóelszámolás:"_cp, done, total);
  });
  ui::end_progress(s.kit);
  rows.keep(3);
  rows.row(0, session::VONAL(page));
  rows.row(2, "Forgalom:");
  rows.put(kAmountCol, format(certified, "99999999"));
  rows.row(2, "Fizetendő:"_cp);
  // The amount left to pay can be negative when more has been paid than certified: 120000
  // certified and 150000 paid gives -30000.
  rows.put(kAmountCol, format(certified - paid, "99999999"));
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
