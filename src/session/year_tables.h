// The year's tables by name: each stays open for the run in the work area
// the catalogue gives it.
#pragma once

#include <string_view>

#include "data/session.h"
#include "xbase/table.h"

namespace dz::session {

// The work area of the year table `table`.
int work_area(std::string_view table);

// The open year table `table`; nullptr when it is not open (osalog before
// 2021).
xbase::Table* year_table(const data::DataSession& data, std::string_view table);

}  // namespace dz::session
