// The questions of the returns and statements on the message row: a label
// in SZINK and date fields with the calendar in SZING. nullopt when the
// user leaves (Esc, confirmed).
#pragma once

#include <optional>
#include <string_view>

#include "core/date.h"
#include "excise/period.h"
#include "session/session.h"

namespace dz::excise {

// Where a period question puts its label and its two dates.
struct PeriodQuestion {
  std::string_view label;
  int label_col;
  int first_col, last_col;
  bool dash;                   // "-" just before the last date
  std::string_view procedure;  // what F1 helps with
};

// The two dates from `preset`; the last may not be before the first.
std::optional<Period> ask_period(session::Session& s, const PeriodQuestion& question,
                                 Period preset);

// "Dátum:", preset to `preset`.
std::optional<Date> ask_day(session::Session& s, Date preset);

// The operator statements' "Idöszak:", from the first day of the business
// year to the processing date.
std::optional<Period> ask_statement_period(session::Session& s);

}  // namespace dz::excise
