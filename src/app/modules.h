// The business modules of this build, and what the shell itself brings to
// the registry.
#pragma once

#include <vector>

#include "session/registry.h"

namespace dz::app {

// The registration functions of the module folders built into the program,
// in the order of the folders.
std::vector<session::ModuleRegistration> program_modules();

// Fills `registry` with the shell's own operations (the print queue), then
// with what each of `modules` registers.
void register_modules(session::Registry& registry,
                      const std::vector<session::ModuleRegistration>& modules);

}  // namespace dz::app
