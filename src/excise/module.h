// Excise returns and statements as a module of the program.
#pragma once

#include "session/registry.h"

namespace dz::excise {

// Adds the statements of "Kimutatások": the tax settlement and the mash and
// spirit stocks.
void register_module(session::Registry& registry);

}  // namespace dz::excise
