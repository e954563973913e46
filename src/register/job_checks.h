// The checks of the job form's own fields: the dates and the meter readings.
// Each value refused says why on the message row. The number fields have
// theirs in document_numbers.h.
#pragma once

#include "session/session.h"

namespace dz::reg {

// AVDATUM: in the business year.
bool receipt_date_check(session::Session& s);
// FKEZD1: a stored start date can be neither changed nor cleared, and a job
// cannot start before its mash arrived; an accepted date gives the job its
// certificate number.
bool start_date_check(session::Session& s);
// SZARMDAT (SZARMDELL, then the year): the release date, given the first
// time only with released spirit on every line, in this or the last year.
bool SZARMDELL(session::Session& s);
bool release_date_check(session::Session& s);
// MZARO1, MZARO2: empty, or above the line's opening reading.
bool closing_reading_check(session::Session& s, int line);
// Whether the job has a second mash (the second line's fields are skipped
// while it has none).
bool has_second_line(const session::Session& s);

}  // namespace dz::reg
