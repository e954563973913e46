// The excise returns and statements as a module of the program.
#pragma once

#include "session/registry.h"

namespace dz::excise {

// Adds the operations the Kimutatások menu calls: the browse of the tax
// payments (as the "adoelsz" branch of BONGESZ), the tax settlement and the
// mash and spirit stocks.
void register_module(session::Registry& registry);

}  // namespace dz::excise
