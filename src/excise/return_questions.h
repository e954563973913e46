// The questions of the returns on the message row, with the calendar in
// their date fields. nullopt when the user leaves (Esc, confirmed).
#pragma once

#include <optional>

#include "core/date.h"
#include "excise/j16_settlement.h"
#include "session/session.h"

namespace dz::excise {

// "Dátum:", preset to `preset`.
std::optional<Date> ask_day(session::Session& s, Date preset);

// "Időszak:", two empty dates, the second not before the first.
std::optional<J16Period> ask_period(session::Session& s);

}  // namespace dz::excise
