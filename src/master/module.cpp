#include "master/module.h"

#include "master/felvitel.h"
#include "master/kereses.h"

namespace dz::master {

void register_module(session::Registry& registry) {
  registry.entry_points.set("FELVITEL", [](session::Session& s) { FELVITEL(s); });
  registry.entry_points.set("KERESES", KERESES);
}

}  // namespace dz::master
