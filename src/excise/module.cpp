#include "excise/module.h"

#include "excise/statements.h"

namespace dz::excise {

void register_module(session::Registry& registry) {
  registry.entry_points.set("ADOLISTA", ADOLISTA);
  registry.entry_points.set("CEFREKESZ", CEFREKESZ);
  registry.entry_points.set("SZESZKESZ", SZESZKESZ);
}

}  // namespace dz::excise
