/*
 * Lists what keeps the export from being written. The user is told the export was not made and
 * chooses where the list goes; then each gap becomes one row with its invoice number, customer
 * code and missing thing. PagedRows calls heading for each new page.
 */
#include "excise/aea_gap_list.h"

#include <string>

#include "core/cp852.h"
#include "report/paged_rows.h"
#include "session/report_output.h"

namespace dz::excise {

namespace {

// Column titles in heading and the values in show_gaps share these columns, so changing one moves
// both.
constexpr int kLineWidth = 78;
constexpr int kCustomerCol = 9;
constexpr int kWhatCol = 19;

void heading(session::Session& s, report::ListPage& page) {
  session::FEJ0(s, page, "Hiányzó törzsadatok az adóhatósági exporthoz"_cp);
  page.out.say(page.out.row() + 2, 0, "Számla"_cp);
  page.out.say(page.out.row(), kCustomerCol, "Vevőkód"_cp);
  page.out.say(page.out.row(), kWhatCol, "Hiányzik"_cp);
  page.out.say(page.out.row() + 1, 0, session::VONAL(page));
}

}  // namespace

void show_gaps(session::Session& s, const std::vector<AeaGap>& gaps) {
  s.kit.ALU("Hiányos törzsadatok! Az export nem készült el."_cp);
  // The destination is asked right after the warning, before any row is written.
  const session::Destination to = session::ANYOMKER(s.kit);
  report::ListPage page;
  session::open_list(s, page, "aeahiany", kLineWidth);
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) { heading(s, p); });
  for (const AeaGap& gap : gaps) {
    rows.row(0, gap.SZAMSZAM);
    rows.put(kCustomerCol, gap.VSZKOD);
    rows.put(kWhatCol, gap.what);
  }
  rows.row(0, session::VONAL(page));
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
