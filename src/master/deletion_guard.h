// Whether a master record may go: a customer or a mash kind that a job or
// an invoice of the year still names, or the constants of a year that has
// jobs or invoices, would leave documents pointing at nothing.
#pragma once

#include <optional>
#include <string>

#include "session/session.h"

namespace dz::master {

// Why the current record of the current table may not be deleted (the
// message for the user), or nothing when it may.
std::optional<std::string> why_not_deletable(session::Session& s);

}  // namespace dz::master
