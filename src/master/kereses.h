// Finding records of the current table by any of their text fields, stepping
// through the matches in key order, and changing or deleting the one shown.
#pragma once

#include "session/session.h"

namespace dz::master {

void KERESES(session::Session& s);

}  // namespace dz::master
