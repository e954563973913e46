#include "register/calculation_printout.h"

#include <string>

#include "core/cp852.h"
#include "core/date.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/household.h"
#include "session/report_output.h"

namespace dz::reg {

namespace {

std::string hlf(Decimal value) {
  return format(Value(value), "@E 999.9");
}

// A line of the figures: the reduced hlf at column 3, the general two
// columns further, then `rest` three columns further.
void figures_line(ListFile& out, Decimal reduced, Decimal general, std::string_view rest) {
  out.say(out.row() + 1, 3, hlf(reduced) + "  " + hlf(general) + "   " + std::string(rest));
}

void elsewhere_lines(ListFile& out, const HouseholdMember& member, std::string_view who) {
  for (const ElsewhereLine& line : member.elsewhere)
    if (!line.empty()) figures_line(out, line.reduced, line.general, line.where + std::string(who));
}

void household(session::Session& s, ListFile& out) {
  const HouseholdHistory history = household_of_job(s.data);
  out.write(s.identity.MUEV +
            std::string(". évben máshol főzetett párlat hlf-ban adómértékenként"_cp));
  out.say(out.row() + 1, 0, "  kedvezm.  ált.  idő, hely"_cp);
  if (history.customer) elsewhere_lines(out, *history.customer, "");
  for (const HouseholdMember& member : history.others)
    elsewhere_lines(out, member,
                    "  " + pad_right(member.code, data::vevo::VSZKOD.width) + "  " +
                        std::string(trim(member.name)));
  out.say(out.row() + 1, 0, "Helyben a Durezezi programmal ");
  for (const CountedJob& job : history.jobs)
    figures_line(out, job.reduced, job.general,
                 pad_right(job.certificate_date.to_string(), 20) + "  " + job.certificate + "  " +
                     job.customer);
}

}  // namespace

void HCOPY(const term::Screen& screen, int top, int left, int bottom, int right, ListFile& out) {
  std::string area;
  for (int row = top; row <= bottom; ++row)
    area += screen.text(row, left, right - left + 1) + std::string(escp::kNewLine);
  out.write(area);
}

void KALKULACIO(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const session::Destination to = session::ANYOMKER(s.kit);
  const ui::KitState& v = s.screen();
  report::ListPage page;
  session::open_list(s, page, "kalkul", v.MXO + 1);
  ListFile& out = page.out;
  out.say(1, 0, s.company.CEGN);
  out.say(1, 34, "Kalkuláció"_cp);
  out.say(1, 69, s.KDATE().to_string());
  out.say(2, 69, clock_time());
  out.move_to(4, 0);
  HCOPY(screen, 6, 0, 21, v.MXO, out);
  out.write(escp::kNewLine);
  HCOPY(screen, 22, 0, v.MXS - 1, v.MXO, out);
  household(s, out);
  const std::string name = session::close_list(page);
  session::KINYOM(s, name, to);
  screen.restore(saved);
}

}  // namespace dz::reg
