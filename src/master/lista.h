// The printed list of the customers or of the mash kinds.
#pragma once

#include "session/session.h"

namespace dz::master {

// Lists the current table of the menu context, the customers ("vevo") or
// the mash kinds: asks where the list goes and, for the customers, whether
// by code or by name, writes torzsl.prn and sends it there. The customers
// are in code order again afterwards.
void LISTA(session::Session& s);

}  // namespace dz::master
