// Adding records to the current table, one form after the other, until the
// user chooses to go back. Each confirmed record is stored at once.
#pragma once

#include <optional>
#include <string>

#include "session/session.h"

namespace dz::master {

// With `key`, the first form opens at once with the key field filled in
// (a code typed elsewhere that does not exist yet).
void FELVITEL(session::Session& s, std::optional<std::string> key = std::nullopt);

}  // namespace dz::master
