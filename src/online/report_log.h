// The reporting log `osalog`: one record per submission attempt, later
// completed by the status queries. Writes lock with retries for up to five
// seconds, as every write of the year's tables does.
#pragma once

#include <string>
#include <string_view>

#include "online/outcomes.h"
#include "session/session.h"

namespace dz::online {

// A submission attempt as its record holds it.
struct Attempt {
  std::string SZAMSZAM, TIP;
  std::string KDAT, KTIM;  // the invoice's creation stamp, YYYYMMDD and time; blank on a resend
  std::string EV;
  SubmissionOutcome outcome;
};

// An earlier attempt of the invoice whose state forbids another submission
// (DONE, PROCESSING, RECEIVED, SAVED, NOANSWER).
bool already_sent(xbase::Table& log, std::string_view SZAMSZAM);

// Appends the attempt's record, which becomes the current one; false when no
// record could be appended.
bool append_attempt(session::Session& s, const Attempt& attempt);

// Stores a status query's outcome in the current record (an outcome that
// keeps the status leaves the record's, or makes it NOANSWER when it had
// none); false when it could not be locked.
bool store_status(session::Session& s, const StatusOutcome& status);

// "20241231" as "2024.12.31"; a blank date as blanks with its two points.
std::string log_date(std::string_view KDAT);

}  // namespace dz::online
