// The master data as a module of the program: the maintenance operations of
// the customers, mash kinds, invoice items and constants, and the browses of
// the register and the invoices.
#pragma once

#include "session/registry.h"

namespace dz::master {

// Adds the operations the master-data menus call.
void register_module(session::Registry& registry);

}  // namespace dz::master
