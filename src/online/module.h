// Online invoice data reporting as a module of the program.
#pragma once

#include "session/registry.h"

namespace dz::online {

// Adds the module's start-up steps: the reporting mode of the year once the
// year is found, the check for unfinished reports once its tables are open.
void register_module(session::Registry& registry);

}  // namespace dz::online
