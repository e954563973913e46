#include "master/module.h"

#include "master/bongesz.h"
#include "master/felvitel.h"
#include "master/kereses.h"
#include "master/lista.h"

namespace dz::master {

void register_module(session::Registry& registry) {
  registry.entry_points.set("FELVITEL", [](session::Session& s) { FELVITEL(s); });
  registry.entry_points.set("KERESES", KERESES);
  registry.entry_points.set("LISTA", LISTA);
  registry.entry_points.set("BONGESZ", BONGESZ);
}

}  // namespace dz::master
