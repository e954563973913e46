#include "invoice/module.h"

#include "invoice/bizony.h"
#include "invoice/listasz.h"
#include "invoice/unfinished_save.h"

namespace dz::invoice {

void register_module(session::Registry& registry) {
  registry.startup.add(session::StartupPlace::kYearFound, "unfinished invoice save",
                       roll_back_unfinished_save);
  registry.entry_points.set("BIZONY", BIZONY);
  registry.entry_points.set("LISTASZ", LISTASZ);
}

}  // namespace dz::invoice
