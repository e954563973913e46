#include "report/paged_rows.h"

namespace dz::report {

void PagedRows::keep(int rows) {
  const int last = page_.out.row() + gap_ + rows;
  if (page_.LAP == 0 || last > last_row_) heading_(page_);
}

void PagedRows::row(int col, std::string_view text) {
  keep(1);
  page_.out.say(page_.out.row() + gap_ + 1, col, text);
  gap_ = 0;
}

void PagedRows::put(int col, std::string_view text) {
  page_.out.say(page_.out.row(), col, text);
}

}  // namespace dz::report
