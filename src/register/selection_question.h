// The questions of the register listings on the message row: the date that
// selects the jobs (a drop-down that opens upwards), the period with the
// calendar and, except for the summary, the beginning of the customer code.
#pragma once

#include <optional>

#include "register/list_selection.h"
#include "session/session.h"

namespace dz::reg {

// nullopt when the user leaves: Esc in the drop-down, or Esc in the fields
// answered with leaving.
std::optional<ListSelection> ask_selection(session::Session& s, bool with_customer);

}  // namespace dz::reg
