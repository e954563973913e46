#include "excise/stock_heading.h"

#include <string>

#include "core/cp852.h"
#include "session/report_output.h"

namespace dz::excise {

void stock_heading(session::Session& s, report::ListPage& page, std::string_view title,
                   const std::vector<HeadLine>& heads) {
  session::FEJ0(s, page, std::string(title) + s.KDATE().to_string());
  ListFile& out = page.out;
  out.say(out.row() + 1, 0, std::string("Eng.szám: "_cp) + s.company.CJOVENG);
  out.say(out.row() + 1, 0, session::VONAL(page));
  for (const HeadLine& head : heads) out.say(out.row() + 1, head.col, head.text);
  out.say(out.row() + 1, 0, session::VONAL(page));
}

}  // namespace dz::excise
