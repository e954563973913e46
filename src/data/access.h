// Opening tables with retries and taking locks within a time limit. Every
// operation works on the session's current work area; a wait between tries
// goes through the session's waiter, so a key press shortens it (the number
// of tries stays the same).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "data/session.h"
#include "xbase/table.h"

namespace dz::data {

// Why the last NETUSE failed, for the caller's message.
struct OpenFailure {
  xbase::OpenStatus status = xbase::OpenStatus::kOk;
  std::string message;
};

// Opens `file` (".dbf" added when missing) shared or exclusively. When
// another workstation holds it in a conflicting mode, waits a second and
// tries again: `attempts` tries in all (the result after the wait that
// follows the last one), 0 tries until it succeeds. A missing or damaged
// table is not retried.
xbase::Table::OpenResult open_with_retries(DataSession& session, const std::filesystem::path& file,
                                           xbase::Access access, int attempts);

// Opens `file` (".dbf" added when missing) in the current work area under
// `alias` (empty: the file name), shared or exclusively. When another
// workstation holds it in a conflicting mode, waits a second and tries again:
// `attempts` tries in all (false after the wait that follows the last one),
// 0 tries until it succeeds. A missing or damaged table is not retried: false
// at once, with the reason in `failure`.
bool NETUSE(DataSession& session, const std::filesystem::path& file, std::string_view alias,
            bool shared, int attempts, OpenFailure* failure = nullptr);

// Try once; on failure, while the remaining time is positive, try again and
// wait half a second after each failure. 0 seconds tries until it succeeds.
bool retry_for(double seconds, const Waiter& wait, const std::function<bool()>& attempt);

// The locks, tried for `seconds` as retry_for does. Throws std::logic_error
// when no table is open in the current area.
bool RECLOCK(DataSession& session, double seconds);  // the current record
bool FILLOCK(DataSession& session, double seconds);  // the whole table
bool ADDREC(DataSession& session, double seconds);   // a new blank record, current and locked

}  // namespace dz::data
