#include "master/module.h"

#include "master/bongesz.h"

namespace dz::master {

void register_module(session::Registry& registry) {
  (void)registry;
  registry.entry_points.set("BONGESZ", BONGESZ);
}

}  // namespace dz::master
