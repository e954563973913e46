#include "register/customer_history.h"

#include <algorithm>
#include <vector>

#include "core/picture.h"
#include "data/tables.h"
#include "register/household.h"

namespace dz::reg {

using data::vevo;

namespace {

constexpr int kFirstRow = 16;
constexpr int kJobRows = 6;
constexpr int kLowestTotalRow = 21;
constexpr char kHlf[] = "@E 999.9";

void show_hlf(term::Screen& screen, int row, int col, Decimal hlf, term::Attr attr) {
  screen.write(row, col, format(Value(hlf), kHlf), attr);
}

// The totals of the five lines, below the fifth (row 20).
void elsewhere_totals(session::Session& s) {
  using Number = data::Field<vevo, xbase::FieldType::kNumeric>;
  static constexpr Number kReduced[] = {vevo::MHLF1, vevo::MHLF2, vevo::MHLF3, vevo::MHLF4,
                                        vevo::MHLF5};
  static constexpr Number kGeneral[] = {vevo::MNHLF1, vevo::MNHLF2, vevo::MNHLF3, vevo::MNHLF4,
                                        vevo::MNHLF5};
  const data::RecordBuffer& b = s.buffer();
  Decimal reduced, general;
  for (std::size_t i = 0; i < std::size(kReduced); ++i) {
    reduced += b[kReduced[i]];
    general += b[kGeneral[i]];
  }
  const term::Attr table = s.screen().SZINTABLA.set.standard();
  show_hlf(s.kit.screen(), 21, 3, reduced, table);
  show_hlf(s.kit.screen(), 21, 11, general, table);
}

void printed_jobs(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.clear(kFirstRow, 40, 22, 78);
  const std::vector<CountedJob> jobs = printed_jobs_of(s.data, s.buffer()[vevo::VSZKOD]);
  const std::size_t shown = std::min<std::size_t>(jobs.size(), kJobRows);
  const term::Attr white = s.screen().SZINFEHER.set.standard();
  int row = kFirstRow;
  for (auto job = jobs.end() - static_cast<long>(shown); job != jobs.end(); ++job, ++row) {
    show_hlf(screen, row, 40, job->reduced, white);
    show_hlf(screen, row, 47, job->general, white);
    screen.write(row, 54, job->certificate_date.to_string(), white);
    screen.write(row, 66, job->certificate, white);
  }
  RateSplit total;
  for (const CountedJob& job : jobs) {
    total.reduced += job.reduced;
    total.general += job.general;
  }
  if (total.reduced.is_zero() && total.general.is_zero()) return;
  const term::Attr table = s.screen().SZINTABLA.set.standard();
  show_hlf(screen, std::max(row, kLowestTotalRow), 40, total.reduced, table);
  show_hlf(screen, std::max(row, kLowestTotalRow), 47, total.general, table);
}

}  // namespace

void KIADIG(session::Session& s) {
  elsewhere_totals(s);
  printed_jobs(s);
}

}  // namespace dz::reg
