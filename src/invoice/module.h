// Invoicing as a module of the program: invoice entry under the name the
// Számlázás menu calls, and the start-up step that rolls back an invoice
// whose storing did not finish.
#pragma once

#include "session/registry.h"

namespace dz::invoice {

void register_module(session::Registry& registry);

}  // namespace dz::invoice
