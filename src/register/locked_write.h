// A change to the current record of a table that is not the one the user
// works in, made under the record lock as every write is.
#pragma once

#include <functional>

#include "session/session.h"
#include "xbase/table.h"

namespace dz::reg {

// Locks the current record of the table in work area `area` (five seconds of
// tries), lets `change` put its fields, commits and unlocks; the work area
// selected before is selected again. False, after "Más matat itt! ", when
// the record stayed locked and nothing was written.
bool write_locked(session::Session& s, int area, const std::function<void(xbase::Table&)>& change);

}  // namespace dz::reg
