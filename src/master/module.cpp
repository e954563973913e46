#include "master/module.h"

#include "master/lista.h"

namespace dz::master {

void register_module(session::Registry& registry) {
  registry.entry_points.set("LISTA", LISTA);
}

}  // namespace dz::master
