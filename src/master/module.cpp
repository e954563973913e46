#include "master/module.h"

namespace dz::master {

void register_module(session::Registry& registry) {
  (void)registry;
}

}  // namespace dz::master
