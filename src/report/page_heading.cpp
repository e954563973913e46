#include "report/page_heading.h"

#include <string>

#include "core/cp852.h"

namespace dz::report {

std::string page_number_text(int page) {
  std::string number = std::to_string(page);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return "lap " + number;
}

std::string rule_line(int width) {
  return std::string(static_cast<std::size_t>(width > 0 ? width : 0), "─"_cp[0]);
}

void write_page_heading(ListPage& page, const HeadingValues& values, std::string_view title) {
  ListFile& out = page.out;
  const int sh = page.SH;
  out.say(1, 0, values.company);
  ++page.LAP;
  const std::string number = page_number_text(page.LAP);
  out.say(1, sh - static_cast<int>(number.size()) - 1, number);
  out.say(2, 0, values.program);
  out.say(2, sh - 11, values.date.to_string());
  out.say(3, (sh - static_cast<int>(title.size())) / 2, title);
}

std::string_view copy_designation(int copy) {
  switch (copy) {
    case 1:
      return "Bérfőzető példánya"_cp;
    case 2:
      return "Adóraktár-engedélyes példánya"_cp;
    default:
      return "Vámhatóság példánya"_cp;
  }
}

void write_copy_designation(ListFile& out, int row, int copy) {
  out.say(row, 0, copy_designation(copy));
}

}  // namespace dz::report
