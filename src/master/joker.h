// "Jó:" on the message row: whether the user confirms what the form holds.
#pragma once

#include "session/session.h"

namespace dz::master {

// "Igen" (preselected) gives true; "Nem" and Esc false.
bool JOKER(session::Session& s);

}  // namespace dz::master
