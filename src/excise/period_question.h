// The period of an operator statement, asked on the message row:
// "Idöszak:" and two dates with the calendar, preset to the first day of
// the business year and the processing date; the last may not be before
// the first.
#pragma once

#include <optional>

#include "core/date.h"
#include "session/session.h"

namespace dz::excise {

struct Period {
  Date first, last;
  bool holds(const Date& d) const { return !d.empty() && first <= d && d <= last; }
};

// nullopt when the user leaves the fields with Esc.
std::optional<Period> ask_period(session::Session& s);

}  // namespace dz::excise
