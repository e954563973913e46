// A period of days, both ends included.
#pragma once

#include "core/date.h"

namespace dz::excise {

struct Period {
  Date first, last;
  bool holds(const Date& d) const { return !d.empty() && first <= d && d <= last; }
};

}  // namespace dz::excise
