// The distilling register as a module of the program (its namespace is
// `reg`: `register` is a keyword).
#pragma once

#include "session/registry.h"

namespace dz::reg {

// Adds the register's start-up steps (the move of the job remarks out of
// the memo once the register is open) and the customer's history panel of
// the customer form (KIADIG).
void register_module(session::Registry& registry);

}  // namespace dz::reg
