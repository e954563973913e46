// The spirit stock (SZESZKESZ): the released spirit of every finished run
// whose certificate is not printed yet, one numbered container a row, and
// the totals.
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "excise/statements.h"
#include "excise/stock_heading.h"
#include "register/job_record.h"
#include "register/listed_customers.h"
#include "register/mash_kinds.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::excise {

namespace {

constexpr int kLineWidth = 95;
constexpr int kTotalsCol = 81;
// The running number has room for four digits, where two would turn into
// asterisks from the hundredth container; the customer's column gives up
// the two places, so every other column stays under its head.
constexpr std::string_view kNumber = "9999";
constexpr std::size_t kCustomerWidth = 39;

void FEJSZESZK(session::Session& s, report::ListPage& page) {
  stock_heading(s, page, "Szeszkészlet "_cp,
                {{0,
                  "    Tartály    Bérfőzető                                 Párlat         KN-kód "
                  "       mennyiség"_cp},
                 {84, "l      hlf"}});
}

bool in_stock(const reg::MashLine& line) {
  return !line.released.is_zero() && !line.finished.empty();
}

struct Totals {
  Decimal litres, hlf;
};

class SpiritStock {
 public:
  SpiritStock(const session::Session& s, report::PagedRows& rows)
      : rows_(rows), customers_(s.data), kinds_(reg::mash_kinds(s.data)) {}

  void add(const reg::Job& job) {
    const bool finished = !job.lines[0].finished.empty() || !job.lines[1].finished.empty();
    if (job.printed || !finished) return;
    for (const reg::MashLine& line : job.lines)
      if (in_stock(line)) write(job, line);
  }

  void finish() {
    rows_.keep(2);
    rows_.row(0, session::VONAL(rows_.page()));
    rows_.row(0, "Összesen"_cp);
    rows_.put(kTotalsCol,
              format(totals_.litres, "@E 9999.9") + " " + format(totals_.hlf, "@E 9999.9"));
  }

 private:
  void write(const reg::Job& job, const reg::MashLine& line) {
    ++number_;
    totals_.litres += line.litres;
    totals_.hlf += line.released;
    const reg::MashKind* kind = reg::find_kind(kinds_, line.kind);
    const std::string tariff = kind ? kind->tariff : std::string(8, ' ');
    rows_.row(0, format(Decimal::from_int(number_), kNumber) + std::string(". müa./üveg  "_cp) +
                     pad_right(reg::name_and_town(customers_.of(job.customer)), kCustomerWidth) +
                     " " + line.kind + " " + tariff + "  " + format(line.litres, "@E 999.9") +
                     "  " + format(line.released, "@E 999.9"));
  }

  report::PagedRows& rows_;
  reg::ListedCustomers customers_;
  std::vector<reg::MashKind> kinds_;
  Totals totals_;
  long number_ = 0;
};

}  // namespace

void SZESZKESZ(session::Session& s) {
  session::CallLevel level("SZESZKESZ");
  const session::Destination to = session::ANYOMKER(s.kit);
  report::ListPage page;
  session::open_list(s, page, "szeszk", kLineWidth);
  page.out.write(s.printer.ELITBE + s.printer.DUPLEXBE);
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) { FEJSZESZK(s, p); });
  SpiritStock stock(s, rows);
  reg::for_each_job(data::table_in_area(s.data, data::divavo::kArea),
                    [&](const reg::Job& job) { stock.add(job); });
  stock.finish();
  page.out.write(s.printer.ELITKI);
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
