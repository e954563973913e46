// The mash stock (CEFREKESZ): per mash kind, the mash of the jobs without a
// certificate whose run has not started yet, with the kind's total and the
// grand total.
#include <map>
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
constexpr int kTotalCol = 88;

void FEJCEFK(session::Session& s, report::ListPage& page) {
  stock_heading(s, page, "Cefrekészlet "_cp,
                {{0,
                  "Cefre          KN-kód          Átvételi       Bérfőzető                      "
                  "            Cefre"_cp},
                 {0,
                  "                         azonosító   dátum                                     "
                  "             l"_cp}});
}

// A row of open mash, from the kind's tariff code on.
struct OpenMash {
  std::string receipt;
  Date received;
  std::string customer;  // name and town
  Decimal mash;
};

bool undistilled(const reg::MashLine& line) {
  return !line.mash.is_zero() && line.started.empty();
}

// The open mash of the register by kind, each kind's rows in receipt order.
std::map<std::string, std::vector<OpenMash>> open_mash(const session::Session& s) {
  std::map<std::string, std::vector<OpenMash>> open;
  reg::ListedCustomers customers(s.data);
  reg::for_each_job(data::table_in_area(s.data, data::divavo::kArea), [&](const reg::Job& job) {
    const bool waiting = job.lines[0].started.empty() || job.lines[1].started.empty();
    if (!job.certified.empty() || !waiting) return;
    for (const reg::MashLine& line : job.lines) {
      if (!undistilled(line)) continue;
      open[std::string(trim_right(line.kind))].push_back(
          {job.receipt, job.received, reg::name_and_town(customers.of(job.customer)), line.mash});
    }
  });
  return open;
}

// The kind's rows and, when it has open mash, its total; returns the total.
Decimal write_kind(report::PagedRows& rows, const reg::MashKind& kind,
                   const std::vector<OpenMash>& open) {
  Decimal total;
  for (const OpenMash& m : open) {
    total += m.mash;
    rows.row(0, kind.name + " " + kind.tariff + "  " + m.receipt + " " + m.received.to_string() +
                    " " + pad_right(m.customer, 40) + format(m.mash, "99999"));
  }
  if (total.is_zero()) return total;
  rows.keep(2);
  rows.row(0, session::VONAL(rows.page()));
  rows.row(0, kind.name + " " + kind.tariff + std::string("  összesen"_cp));
  rows.put(kTotalCol, format(total, "999999"));
  rows.skip();
  return total;
}

}  // namespace

void CEFREKESZ(session::Session& s) {
  session::CallLevel level("CEFREKESZ");
  const session::Destination to = session::ANYOMKER(s.kit);
  report::ListPage page;
  session::open_list(s, page, "cefrek", kLineWidth);
  page.out.write(s.printer.ELITBE + s.printer.DUPLEXBE);
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) { FEJCEFK(s, p); });
  const std::map<std::string, std::vector<OpenMash>> open = open_mash(s);
  Decimal total;
  for (const reg::MashKind& kind : reg::mash_kinds(s.data)) {
    const auto found = open.find(std::string(trim_right(kind.name)));
    if (found != open.end()) total += write_kind(rows, kind, found->second);
  }
  rows.keep(2);
  rows.row(0, session::VONAL(page));
  rows.row(0, "Mindösszesen"_cp);
  rows.put(kTotalCol, format(total, "999999"));
  page.out.write(s.printer.ELITKI);
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
