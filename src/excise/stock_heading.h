// The page head of the stock statements (FEJCEFK, FEJSZESZK).
#pragma once

#include <string_view>
#include <vector>

#include "report/page_heading.h"
#include "session/session.h"

namespace dz::excise {

// The common heading with `title` and the processing date, the excise permit
// number under it, a rule, the column heads (each at its column) and a rule.
struct HeadLine {
  int col = 0;
  std::string_view text;
};
void stock_heading(session::Session& s, report::ListPage& page, std::string_view title,
                   const std::vector<HeadLine>& heads);

}  // namespace dz::excise
